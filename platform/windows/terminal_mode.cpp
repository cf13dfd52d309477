// The Windows console's input as the keyboard terminal: raw mode is the
// console's input mode with line input, echo and Ctrl+C processing off and
// resize records on. Ctrl+C and Ctrl+Break then reach the keyboard as break
// keys (console_breaks.h). No process groups: the program is always in the
// foreground, and nothing is typed in a normal mode before the keyboard
// reads, since the console hands over whole input records.
#include "platform/terminal_mode.h"

#include <io.h>
#include <windows.h>

#include "platform/windows/console_breaks.h"
#include "platform/windows/console_state.h"

namespace vortano::platform {

namespace {

bool raw = false;

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

bool is_terminal(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}

// Quick edit and insert mode stay as the user set them.
bool enter_raw_mode(int fd) {
  if (!is_terminal(fd)) return false;
  const DWORD kept = saved_input_mode() & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  SetConsoleMode(handle_of(fd), kept | ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT);
  set_breaks_are_keys(true);
  raw = true;
  return true;
}

void leave_raw_mode() {
  if (!raw) return;
  set_breaks_are_keys(false);
  restore_console_input();
  raw = false;
}

bool keep_raw_mode() {
  return true;
}

bool in_foreground(int) {
  return true;
}

std::size_t take_cooked_bytes(std::size_t) {
  return 0;
}

bool release_terminal_from_signal() {
  const bool was_raw = raw;
  restore_console_input();
  return was_raw;
}

void discard_terminal_input(int fd) {
  FlushConsoleInputBuffer(handle_of(fd));
}

}  // namespace vortano::platform
