/*
 * Reads the state of the console behind the standard streams into one record and writes it back
 * from such a record. The constructor hands the record to the mirror last, once its fields are
 * filled, so a restore through the mirror works from finished values. Both restore functions take
 * the record as an argument, and so serve the host's copy and the mirrored one alike. A side whose
 * handle is INVALID_HANDLE_VALUE is left alone.
 */
#include "platform/windows/console_as_found.h"

#include <algorithm>

#include "platform/windows/console_as_found_mirror.h"

namespace vortano::platform {

namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode fails on a file or a pipe, which is what tells a redirected stream from a
  // console; the mode it reads is not used.
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

HANDLE output_console() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (is_console(handle)) return handle;
  // With both streams redirected no screen buffer is opened, and the output side counts as no
  // console.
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
  // Going from 120 x 30 to 80 x 300 passes through 120 x 300, which holds both the old window and
  // the new one.
  const COORD large{std::max(buffer.X, now.dwSize.X), std::max(buffer.Y, now.dwSize.Y)};
  SetConsoleScreenBufferSize(handle, large);
  SMALL_RECT window = now.srWindow;
  window.Left = 0;
  window.Right = static_cast<SHORT>(window_columns - 1);
  // With the top at row 290, 25 rows and a buffer of 300, 315 is past the end: the top moves to
  // 275 and the bottom to 299, the buffer's last row.
  if (window.Top + window_rows > buffer.Y) window.Top = static_cast<SHORT>(buffer.Y - window_rows);
  if (window.Top < 0) window.Top = 0;
  window.Bottom = static_cast<SHORT>(window.Top + window_rows - 1);
  SetConsoleWindowInfo(handle, TRUE, &window);
  SetConsoleScreenBufferSize(handle, buffer);
}

ConsoleAsFound::ConsoleAsFound() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (is_console(in)) {
    saved_.input = in;
    GetConsoleMode(saved_.input, &saved_.input_mode);
  }
  saved_.output = output_console();
  if (saved_.output != INVALID_HANDLE_VALUE) {
    GetConsoleMode(saved_.output, &saved_.output_mode);
    GetConsoleScreenBufferInfo(saved_.output, &saved_.buffer);
    GetConsoleCursorInfo(saved_.output, &saved_.cursor);
  }
  if (saved_.input != INVALID_HANDLE_VALUE || saved_.output != INVALID_HANDLE_VALUE) {
    saved_.input_code_page = GetConsoleCP();
    saved_.output_code_page = GetConsoleOutputCP();
  }
  mirror_saved_console(saved_);
}

void restore_console_input(const SavedConsole& saved) {
  if (saved.input == INVALID_HANDLE_VALUE) return;
  SetConsoleMode(saved.input, saved.input_mode);
  SetConsoleCP(saved.input_code_page);
}

void restore_console_output(const SavedConsole& saved) {
  if (saved.output == INVALID_HANDLE_VALUE) return;
  const CONSOLE_SCREEN_BUFFER_INFO& buffer = saved.buffer;
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (GetConsoleScreenBufferInfo(saved.output, &now) != 0 &&
      (now.dwSize.X != buffer.dwSize.X || now.dwSize.Y != buffer.dwSize.Y)) {
    // The edges of srWindow are inclusive, hence the 1 added: from 0 to 79 is 80 columns.
    set_console_sizes(saved.output, buffer.dwSize,
                      static_cast<SHORT>(buffer.srWindow.Right - buffer.srWindow.Left + 1),
                      static_cast<SHORT>(buffer.srWindow.Bottom - buffer.srWindow.Top + 1));
  }
  SetConsoleTextAttribute(saved.output, buffer.wAttributes);
  SetConsoleCursorInfo(saved.output, &saved.cursor);
  SetConsoleMode(saved.output, saved.output_mode);
  SetConsoleOutputCP(saved.output_code_page);
}

}  // namespace vortano::platform
