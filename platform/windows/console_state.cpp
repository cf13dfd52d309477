/*
 * Takes a snapshot of the console once and writes it back on demand. save_console_state() has to
 * run before anything changes a mode, a code page or a size, because what it reads is what each
 * restore puts back; open_host() calls it first. The handles it keeps also decide there between
 * the console and byte streams. Until the snapshot is marked as taken, the restore functions do
 * nothing.
 */
#include "platform/windows/console_state.h"

#include <algorithm>
#include <atomic>

namespace vortano::platform {

namespace {

struct SavedOutput {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  CONSOLE_CURSOR_INFO cursor{};
};

// Written once by save_console_state(), before any other thread can read
// them; read by whichever thread ends the program.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
DWORD input_mode = 0;
SavedOutput saved_output;
UINT input_code_page = 0;
UINT output_code_page = 0;
std::atomic<bool> saved{false};

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

HANDLE output_console() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (is_console(handle)) return handle;
  // With both streams redirected no screen is opened, and open_host() falls back to a display in
  // memory.
  if (!is_console(GetStdHandle(STD_INPUT_HANDLE))) return INVALID_HANDLE_VALUE;
  // Redirected output, keys from the console: its screen buffer all the
  // same, as a Unix program opens its terminal.
  handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  return is_console(handle) ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace

// A buffer smaller than the window is refused: the buffer grows first and
// takes its own size last.
void set_console_sizes(HANDLE handle, COORD buffer, SHORT window_columns, SHORT window_rows) {
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (GetConsoleScreenBufferInfo(handle, &now) == 0) return;
  // From a 120 x 30 window on a 120 x 300 buffer to 80 x 25: the buffer stays 120 x 300 here, the
  // window shrinks, and only then does the buffer become 80 x 300.
  const COORD large{std::max(buffer.X, now.dwSize.X), std::max(buffer.Y, now.dwSize.Y)};
  SetConsoleScreenBufferSize(handle, large);
  SMALL_RECT window = now.srWindow;
  window.Left = 0;
  window.Right = static_cast<SHORT>(window_columns - 1);
  // Keeps the window inside the final buffer: 25 rows from row 290 of 300 would end past it, so
  // the top moves to 275 and the bottom is 299.
  if (window.Top + window_rows > buffer.Y) window.Top = static_cast<SHORT>(buffer.Y - window_rows);
  if (window.Top < 0) window.Top = 0;
  window.Bottom = static_cast<SHORT>(window.Top + window_rows - 1);
  SetConsoleWindowInfo(handle, TRUE, &window);
  SetConsoleScreenBufferSize(handle, buffer);
}

void save_console_state() {
  // A second snapshot would take the program's own settings for the ones to restore.
  if (saved.load()) return;
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (is_console(in)) {
    input = in;
    GetConsoleMode(input, &input_mode);
  }
  output = output_console();
  if (output != INVALID_HANDLE_VALUE) {
    GetConsoleMode(output, &saved_output.mode);
    GetConsoleScreenBufferInfo(output, &saved_output.buffer);
    GetConsoleCursorInfo(output, &saved_output.cursor);
  }
  if (input != INVALID_HANDLE_VALUE || output != INVALID_HANDLE_VALUE) {
    input_code_page = GetConsoleCP();
    output_code_page = GetConsoleOutputCP();
  }
  // Stored last: a thread that loads true also sees the plain variables filled in above.
  saved.store(true);
}

HANDLE console_input() {
  return input;
}

HANDLE console_output() {
  return output;
}

DWORD saved_input_mode() {
  return input_mode;
}

void restore_console_input() {
  if (!saved.load() || input == INVALID_HANDLE_VALUE) return;
  SetConsoleMode(input, input_mode);
  SetConsoleCP(input_code_page);
}

void restore_console_output() {
  if (!saved.load() || output == INVALID_HANDLE_VALUE) return;
  const CONSOLE_SCREEN_BUFFER_INFO& buffer = saved_output.buffer;
  CONSOLE_SCREEN_BUFFER_INFO now{};
  // The display's destructor and the exit handler both come here; once the buffer has its old
  // size, a repeat leaves the window alone.
  if (GetConsoleScreenBufferInfo(output, &now) != 0 &&
      (now.dwSize.X != buffer.dwSize.X || now.dwSize.Y != buffer.dwSize.Y)) {
    set_console_sizes(output, buffer.dwSize,
                      static_cast<SHORT>(buffer.srWindow.Right - buffer.srWindow.Left + 1),
                      static_cast<SHORT>(buffer.srWindow.Bottom - buffer.srWindow.Top + 1));
  }
  SetConsoleTextAttribute(output, buffer.wAttributes);
  SetConsoleCursorInfo(output, &saved_output.cursor);
  SetConsoleMode(output, saved_output.mode);
  SetConsoleOutputCP(output_code_page);
}

void restore_console_state() {
  restore_console_input();
  restore_console_output();
}

}  // namespace vortano::platform
