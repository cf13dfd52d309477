// The one piece of the keyboard terminal's state that signal handlers
// touch: a copy of the settings that the terminal session keeps, and
// whether its raw settings are in force. Only the session writes it.
#pragma once

#include <termios.h>

namespace vortano::platform {

// Published before raw mode is first set, withdrawn once it has been left.
void mirror_raw_mode(int fd, const termios& saved, const termios& raw);
void withdraw_raw_mode_mirror();

// Whether the raw settings are in force: not while the program is stopped,
// nor before it is in the foreground again.
void mirror_raw_in_force(bool in_force);
bool raw_mode_mirrored_in_force();

// Async-signal-safe: puts the saved settings back at once, if raw mode is in
// force. Returns whether it was.
bool release_terminal_from_signal();

// Async-signal-safe: sets raw mode again at once, after a release whose stop
// did not happen, if the program is still in the terminal's foreground.
void reclaim_terminal_from_signal();

}  // namespace vortano::platform
