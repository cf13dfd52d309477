// The signals that end the program from outside, and the continue after a
// stop: none may leave the terminal raw, the cursor hidden or the colours
// changed.
#pragma once

namespace vortano::platform {

// SIGTERM, SIGHUP, SIGINT and SIGQUIT put the keyboard terminal's settings
// back, reset the display terminal and then end the process by that same
// signal. SIGPIPE is ignored. After SIGCONT the keyboard terminal is put in
// raw mode again. Installed once, before raw mode is entered.
void install_signal_handlers();

}  // namespace vortano::platform
