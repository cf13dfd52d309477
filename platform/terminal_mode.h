// The keyboard terminal's line settings: saved when the program switches it
// to raw mode, put back at every end and while the program is stopped, and
// kept where a signal handler can reach them.
#pragma once

#include <cstddef>

namespace vortano::platform {

// Whether fd is a terminal: the console, which the program draws on and
// reads keys from.
bool is_terminal(int fd);

// Saves the settings of the terminal on fd and puts it in raw mode. False,
// and nothing changed, when fd is not a terminal. A program started in the
// background waits here until it is in the foreground.
bool enter_raw_mode(int fd);

// Puts the saved settings back and leaves raw mode; nothing when raw mode
// was not entered. Waits until the pending output has been sent.
void leave_raw_mode();

// Raw mode set again where it is no longer in force: after a stop, or after
// a continue (a job-control shell may have changed the settings while the
// program was stopped). Only a program in the terminal's foreground touches
// it: false while the program is in the background, and the terminal is
// left to the shell. True when raw mode is in force or was never entered.
// The keyboard calls it before it waits for a key.
bool keep_raw_mode();

// Whether the program is in the foreground of the terminal on fd; true for
// a descriptor that is no terminal.
bool in_foreground(int fd);

// For the keyboard: the first bytes it reads were typed before raw mode
// began, while the terminal's normal mode turned Enter into a line feed.
// Gives how many of those are still to come, and counts `read` more read.
std::size_t take_cooked_bytes(std::size_t read);

// Async-signal-safe: puts the saved settings back at once, if raw mode is in
// force. Returns whether it was. keep_raw_mode() sets raw mode again later.
bool release_terminal_from_signal();

// Drops what was typed on the terminal on fd and not read yet.
void discard_terminal_input(int fd);

}  // namespace vortano::platform
