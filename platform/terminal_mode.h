// The keyboard terminal's line settings: saved when the program switches it
// to raw mode, and kept where a signal handler can put them back.
#pragma once

namespace vortano::platform {

// Saves the settings of the terminal on fd and puts it in raw mode. False,
// and nothing changed, when fd is not a terminal.
bool enter_raw_mode(int fd);

// Puts the saved settings back and leaves raw mode; nothing when raw mode
// was not entered. Waits until the pending output has been sent.
void leave_raw_mode();

// Raw mode again when the program has been continued after a stop since raw
// mode was last set: a job-control shell may have changed the settings
// meanwhile. Nothing when not in raw mode. The keyboard calls it before it
// waits for a key.
void keep_raw_mode();

// Async-signal-safe: puts the saved settings back at once.
void restore_saved_mode_from_signal();

}  // namespace vortano::platform
