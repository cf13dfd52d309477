// The terminal events of a POSIX host, which arrive as signals: SIGWINCH
// for a resize, SIGCONT for a continue after a stop. The handlers only
// count them, in counts of the process that any thread and handler reach;
// PosixTerminalEvents reads them for the display and the keyboards.
#pragma once

#include "platform/terminal_events.h"

namespace vortano::platform {

// Installs the SIGWINCH and SIGCONT handlers that count the events, and
// opens the wake descriptor.
void install_terminal_event_signals();

// Async-signal-safe: count one event, and wake whoever waits on the wake
// descriptor.
void note_resize();
void note_continue();

// The events counted so far.
TerminalEventCounts terminal_event_counts();

// The counts, and the wake descriptor the handlers write to (-1 before
// they are installed).
class PosixTerminalEvents final : public TerminalEvents {
 public:
  TerminalEventCounts counts() const override;
  int wake_fd() const override;
  void drain_wakes() const override;
};

}  // namespace vortano::platform
