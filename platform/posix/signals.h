// The signals that stop or end the program: none may leave the terminal
// raw, the cursor hidden or shaped, or the colours changed.
#pragma once

#include "platform/broken_pipe_end.h"

namespace vortano::platform {

// Installed once, before raw mode is entered:
// - every signal whose default action ends the process puts the keyboard
//   terminal's settings back, resets the display terminal, leaves its cursor
//   on a fresh line below the program's output, then ends the process by
//   that same signal (with its core dump, for a crash);
// - SIGTSTP, and SIGTTIN and SIGTTOU, do the same and then stop the process;
//   once it is continued, in the foreground, the keyboard terminal goes raw
//   again and the display is drawn afresh (terminal_events.h); a stop the
//   kernel throws away (an orphaned process group) takes the terminal back
//   at once, and the display is drawn afresh all the same;
// - a signal the parent set to be ignored stays ignored, and SIGPIPE is
//   held off: a reader that went away makes the write fail, and the
//   program's end then ends it by end_by_broken_pipe().
void install_signal_handlers();

// For a write to standard output whose reader went away: puts the terminal
// back as an ending signal does, then ends the process by SIGPIPE, as the
// write would have ended a Unix filter. Returns false, the terminal left
// alone, where the parent had SIGPIPE ignored: the write is then a failure
// like any other. Windows and WASI have no such signal: there it puts the
// console back and returns true, for the caller to end quietly.
bool end_by_broken_pipe();

// The host's signals: installs the handlers, once, as it is made.
class PosixSignals final : public BrokenPipeEnd {
 public:
  PosixSignals() { install_signal_handlers(); }
  bool end_by_broken_pipe() override { return platform::end_by_broken_pipe(); }
};

}  // namespace vortano::platform
