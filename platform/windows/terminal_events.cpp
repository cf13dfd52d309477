// The Windows console reports a resize as an input record, which the
// console keyboard reads and notes here for the display; it has no stops,
// no continues and no signals to wake a wait.
#include "platform/terminal_events.h"

#include <atomic>

namespace vortano::platform {

namespace {

std::atomic<unsigned> resizes{0};

}  // namespace

void install_terminal_event_signals() {}

void note_resize() {
  resizes.fetch_add(1);
}

void note_continue() {}

int terminal_event_wake_fd() {
  return -1;
}

void drain_terminal_event_wakes() {}

TerminalEventCounts terminal_event_counts() {
  return TerminalEventCounts{resizes.load(), 0};
}

// The console state is put back as a whole instead (console_state.h).
void set_display_leave(int, std::string_view) {}
void leave_display_terminal() {}

}  // namespace vortano::platform
