/*
 * Switches the console's input between the mode found at start and raw mode; raw_ tells which
 * holds, so leaving twice or without entering changes nothing.
 */
#include "platform/windows/console_session.h"

#include <io.h>
#include <windows.h>

#include "platform/windows/console_breaks.h"

namespace vortano::platform {

namespace {

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

bool is_console_stream(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}

// Quick edit and insert mode stay as the user set them.
bool ConsoleSession::enter_raw_mode() {
  if (!is_console_stream(fd_)) return false;
  const DWORD kept = console_.saved_input_mode() & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  // ENABLE_EXTENDED_FLAGS has to go along, or the console does not heed the quick edit and insert
  // bits in kept.
  SetConsoleMode(handle_of(fd_), kept | ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT);
  set_breaks_are_keys(true);
  raw_ = true;
  return true;
}

void ConsoleSession::leave_raw_mode() {
  if (!raw_) return;
  set_breaks_are_keys(false);
  console_.restore_input();
  raw_ = false;
}

void ConsoleSession::discard_input() {
  FlushConsoleInputBuffer(handle_of(fd_));
}

}  // namespace vortano::platform
