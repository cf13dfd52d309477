// The host on Windows: the console's screen buffer and input records when
// the standard streams are the console, byte streams when they are
// redirected.
#include "platform/host.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/posix_os.h"
#include "platform/signals.h"
#include "platform/stream_keyboard.h"
#include "platform/terminal_session.h"
#include "platform/unseen_display.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_state.h"

namespace vortano::platform {

namespace {

// The PC's character set, in which the program's texts are written.
constexpr UINT code_page_437 = 437;

// The standard streams in binary mode before main runs, so that neither a
// line end nor Ctrl+Z is translated, whatever writes or reads them (the
// command line's answers among them).
[[maybe_unused]] const bool binary_streams = [] {
  for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
  return true;
}();

}  // namespace

Host open_host() {
  save_console_state();
  std::atexit(restore_console_state);
  install_signal_handlers();
  // Bytes written to the console as text are taken as code page 437.
  if (console_input() != INVALID_HANDLE_VALUE) SetConsoleCP(code_page_437);
  if (console_output() != INVALID_HANDLE_VALUE) SetConsoleOutputCP(code_page_437);

  Host host;
  host.terminal = std::make_unique<TerminalSession>(0);
  host.os = std::make_unique<PosixOs>(0, 1, host.terminal.get());
  host.typed_ahead = std::make_unique<TypedAhead>();
  if (console_output() != INVALID_HANDLE_VALUE) {
    host.display = std::make_unique<ConsoleDisplay>(console_output());
  } else {
    host.display = std::make_unique<UnseenDisplay>();
  }
  if (console_input() != INVALID_HANDLE_VALUE) {
    host.keyboard = std::make_unique<ConsoleKeyboard>(console_input());
  } else {
    host.keyboard = std::make_unique<StreamKeyboard>(0);
  }
  return host;
}

}  // namespace vortano::platform
