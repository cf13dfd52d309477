// What ends the program from outside on Windows, and a crash: none may
// leave the console's modes, code pages, cursor or colours changed.
// - Ctrl+C and Ctrl+Break: while the keyboard takes breaks as keys, they
//   are noted for it (console_breaks.h); before, they end the program as
//   the console's default handler does, the console put back first.
// - Closing the console window, logging off, shutting down: the console is
//   put back, then the default handler ends the process.
// - A crash (an exception nothing handles) and abort: the console is put
//   back, then the process ends as it would have.
#include "platform/signals.h"

#include <windows.h>

#include <csignal>

#include "platform/windows/console_breaks.h"
#include "platform/windows/console_state.h"

namespace vortano::platform {

namespace {

BOOL WINAPI on_console_event(DWORD event) {
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && breaks_are_keys()) {
    note_break();
    return TRUE;
  }
  restore_console_state();
  return FALSE;
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
  restore_console_state();
  return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int signal_number) {
  restore_console_state();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

// No signal for a pipe whose reader went away: the console is put back, and
// the caller ends.
bool end_by_broken_pipe() {
  restore_console_state();
  return true;
}

void install_signal_handlers() {
  SetConsoleCtrlHandler(on_console_event, TRUE);
  SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
}

}  // namespace vortano::platform
