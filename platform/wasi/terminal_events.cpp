// A WASI host sends no signals: no resize or continue is ever noted, and no
// signal leaves the display terminal.
#include "platform/terminal_events.h"

namespace vortano::platform {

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
