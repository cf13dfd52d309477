// The signals that stop or end the program: none may leave the terminal
// raw, the cursor hidden or shaped, or the colours changed.
#pragma once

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
//   ignored: a reader that went away just makes the write fail.
void install_signal_handlers();

}  // namespace vortano::platform
