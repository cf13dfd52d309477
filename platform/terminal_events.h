// Terminal events that arrive as signals: a resize, and a continue after a
// stop. The signal handlers only count them. Each owner of a piece of the
// terminal's state (the display's picture, the keyboard terminal's mode)
// keeps the counts it has served and looks at them at its own points.
#pragma once

#include <cstddef>
#include <string_view>

namespace vortano::platform {

struct TerminalEventCounts {
  unsigned resizes = 0;
  unsigned continues = 0;
  friend bool operator==(const TerminalEventCounts&, const TerminalEventCounts&) = default;
};

// Installs the SIGWINCH and SIGCONT handlers that count the events.
void install_terminal_event_signals();

// Async-signal-safe: count one event, and wake whoever waits on the wake
// descriptor.
void note_resize();
void note_continue();

// Readable after an event has been noted, so that a wait for input that
// polls it beside its own descriptor never sleeps on a noted event; -1
// before the handlers are installed. Drained by drain_terminal_event_wakes().
int terminal_event_wake_fd();
void drain_terminal_event_wakes();

// The events counted so far.
TerminalEventCounts terminal_event_counts();

// What one owner has served of the events.
class TerminalEventWatch {
 public:
  TerminalEventWatch() : served_(terminal_event_counts()) {}

  // The events noted since the last call, now counted as served.
  TerminalEventCounts take_new() {
    const TerminalEventCounts now = terminal_event_counts();
    const TerminalEventCounts fresh{now.resizes - served_.resizes,
                                    now.continues - served_.continues};
    served_ = now;
    return fresh;
  }
  // Whether an event was noted since the last take_new().
  bool pending() const { return terminal_event_counts() != served_; }

 private:
  TerminalEventCounts served_;
};

// The terminal the display draws on and the bytes that leave it as the
// program found it (attributes reset, the cursor visible in its own shape,
// on a fresh line below what the program drew), for a signal that stops or
// ends the program. The display sets them again after each drawing; -1 when
// there is no display terminal. Bytes beyond leave_bytes_limit are dropped.
inline constexpr std::size_t leave_bytes_limit = 64;
void set_display_leave(int fd, std::string_view bytes);
// Async-signal-safe: writes the bytes set, once after each setting.
void leave_display_terminal();

}  // namespace vortano::platform
