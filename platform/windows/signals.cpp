/*
 * Hooks normal exit, console events, unhandled exceptions and abort, so that the console is put
 * back before the process ends.
 */
#include "platform/windows/signals.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "platform/windows/console_as_found_mirror.h"
#include "platform/windows/console_breaks.h"

namespace vortano::platform {

namespace {

BOOL WINAPI on_console_event(DWORD event) {
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && breaks_are_keys()) {
    note_break();
    return TRUE;
  }
  restore_mirrored_console();
  // FALSE hands the event on to the next handler, in the end the default one, which ends the
  // process.
  return FALSE;
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
  restore_mirrored_console();
  return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int signal_number) {
  restore_mirrored_console();
  // With the default action back, the raise below ends the process instead of coming here again.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

ConsoleSignals::ConsoleSignals(const ConsoleAsFound& console) : console_(console) {
  std::atexit(restore_mirrored_console);
  SetConsoleCtrlHandler(on_console_event, TRUE);
  SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
}

bool ConsoleSignals::end_by_broken_pipe() {
  console_.restore();
  return true;
}

}  // namespace vortano::platform
