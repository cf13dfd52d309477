// The Windows console's input as the keyboard terminal: raw mode is the
// console's input mode with line input, echo and Ctrl+C processing off and
// resize records on. Ctrl+C and Ctrl+Break then reach the keyboard as break
// keys (console_breaks.h). No process groups: the program is always in the
// foreground, and nothing is typed in a normal mode before the keyboard
// reads, since the console hands over whole input records.
#include "platform/terminal_session.h"

#include <io.h>
#include <windows.h>

#include "platform/windows/console_breaks.h"
#include "platform/windows/console_state.h"

namespace vortano::platform {

// The modes as found are kept with the rest of the console's state, where
// the console's own handlers reach them.
struct TerminalSession::Settings {
  bool raw = false;
};

namespace {

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

bool is_terminal(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}

TerminalSession::TerminalSession(int fd) : fd_(fd), settings_(std::make_unique<Settings>()) {}

TerminalSession::~TerminalSession() {
  leave_raw_mode();
}

// Quick edit and insert mode stay as the user set them.
bool TerminalSession::enter_raw_mode() {
  if (!is_terminal(fd_)) return false;
  const DWORD kept = saved_input_mode() & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  SetConsoleMode(handle_of(fd_), kept | ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT);
  set_breaks_are_keys(true);
  settings_->raw = true;
  return true;
}

void TerminalSession::leave_raw_mode() {
  if (!settings_->raw) return;
  set_breaks_are_keys(false);
  restore_console_input();
  settings_->raw = false;
}

bool TerminalSession::reclaim_raw_mode() {
  return true;
}

bool TerminalSession::in_foreground() const {
  return true;
}

std::size_t TerminalSession::take_cooked_bytes(std::size_t) {
  return 0;
}

void TerminalSession::discard_input() {
  FlushConsoleInputBuffer(handle_of(fd_));
}

}  // namespace vortano::platform
