// Terminal events that arrive as signals: a resize, and a continue after a
// stop. The signal handlers only count them. Each owner of a piece of the
// terminal's state (the display's picture, the keyboard terminal's mode)
// keeps the counts it has served and looks at them at its own points.
#pragma once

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

// The terminal the display draws on, so that an ending signal can reset its
// cursor and attributes (async-signal-safe, see reset_display_terminal).
void set_display_terminal(int fd);
// Async-signal-safe: resets attributes, the cursor shape and shows the cursor.
void reset_display_terminal();

}  // namespace vortano::platform
