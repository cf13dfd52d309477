// The console as the program found it: the modes of its input and its
// screen buffer, its code pages, the cursor, the colours and the window and
// buffer sizes. Saved once at start, when the host makes its ConsoleAsFound,
// and put back at every end: the normal one, the console's own events
// (closing the window, Ctrl+C before the keyboard takes breaks as keys) and
// a crash. The host owns the state and hands it to the display, the
// session and the console's handlers; the handlers, which run on threads of
// their own or after the program's end, reach only its mirror
// (console_as_found_mirror.h).
#pragma once

#include <windows.h>

namespace vortano::platform {

struct SavedConsole {
  // INVALID_HANDLE_VALUE when that side is no console.
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  CONSOLE_CURSOR_INFO cursor{};
  UINT input_code_page = 0;
  UINT output_code_page = 0;
};

// Puts the input mode and its code page back.
void restore_console_input(const SavedConsole& saved);
// Puts the screen buffer's mode, sizes, cursor and colours, and the output
// code page, back. The window keeps showing what the program drew.
void restore_console_output(const SavedConsole& saved);

class ConsoleAsFound {
 public:
  // Saves the console of the standard streams, when either of them is one;
  // the screen buffer is CONOUT$ when standard output is redirected.
  // Nothing is changed here.
  ConsoleAsFound();
  ConsoleAsFound(const ConsoleAsFound&) = delete;
  ConsoleAsFound& operator=(const ConsoleAsFound&) = delete;

  HANDLE input() const { return saved_.input; }
  HANDLE output() const { return saved_.output; }
  // The input mode as the program found it, for raw mode to build on.
  DWORD saved_input_mode() const { return saved_.input_mode; }

  void restore_input() const { restore_console_input(saved_); }
  void restore_output() const { restore_console_output(saved_); }
  void restore() const {
    restore_input();
    restore_output();
  }

 private:
  SavedConsole saved_;
};

// Sets the screen buffer's size and the window's, the window at the left
// and as low as it was; what the console refuses stays as it is.
void set_console_sizes(HANDLE handle, COORD buffer, SHORT window_columns, SHORT window_rows);

}  // namespace vortano::platform
