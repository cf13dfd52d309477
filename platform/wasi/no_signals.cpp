// A WASI host sends no signals: nothing stops or ends the program from
// outside, and no resize or continue is ever noted.
#include "platform/signals.h"
#include "platform/terminal_events.h"

namespace vortano::platform {

void install_signal_handlers() {}

void install_terminal_event_signals() {}

void note_resize() {}
void note_continue() {}

int terminal_event_wake_fd() {
  return -1;
}
void drain_terminal_event_wakes() {}

TerminalEventCounts terminal_event_counts() {
  return TerminalEventCounts{};
}

void set_display_leave(int, std::string_view) {}
void leave_display_terminal() {}

}  // namespace vortano::platform
