// The console as the program found it: the modes of its input and its
// screen buffer, its code pages, the cursor, the colours and the window and
// buffer sizes. Saved once at start, put back at every end: the normal one,
// the console's own events (closing the window, Ctrl+C before the keyboard
// takes breaks as keys) and a crash.
#pragma once

#include <windows.h>

namespace vortano::platform {

// The console of the standard streams, when either of them is one; the
// screen buffer is CONOUT$ when standard output is redirected. Nothing is
// changed here.
void save_console_state();

// The handles saved; INVALID_HANDLE_VALUE when that side is no console.
HANDLE console_input();
HANDLE console_output();
// The input mode as the program found it, for raw mode to build on.
DWORD saved_input_mode();

// Puts the input mode back.
void restore_console_input();
// Puts the screen buffer's mode, sizes, cursor and colours, and the code
// pages, back. The window keeps showing what the program drew.
void restore_console_output();
// Both. Safe from any thread, at any time, again and again.
void restore_console_state();

// Sets the screen buffer's size and the window's, the window at the left
// and as low as it was; what the console refuses stays as it is.
void set_console_sizes(HANDLE handle, COORD buffer, SHORT window_columns, SHORT window_rows);

}  // namespace vortano::platform
