// The host on Windows: the console's screen buffer and input records when
// the standard streams are the console, byte streams when they are
// redirected.
#include "platform/host.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <memory>

#include "platform/stream_keyboard.h"
#include "platform/stream_os.h"
#include "platform/unseen_display.h"
#include "platform/windows/console_as_found.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_events.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_session.h"
#include "platform/windows/handle_reads.h"
#include "platform/windows/signals.h"
#include "platform/windows/write_all.h"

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

// A standard output the caller closed, as cron jobs and daemons leave it,
// is opened on NUL: what the calculator writes there goes nowhere. Wine
// hands such a stream over as a handle that is none.
void open_closed_standard_output() {
  // The run-time may hold no handle (-1, or -2 for a stream it found
  // closed), or one that a write of nothing finds to be none.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(1));
  DWORD written = 0;
  if (handle != INVALID_HANDLE_VALUE && handle != reinterpret_cast<HANDLE>(-2) &&
      handle != nullptr &&
      (WriteFile(handle, "", 0, &written, nullptr) != 0 || GetLastError() != ERROR_INVALID_HANDLE))
    return;
  const int null = _open("NUL", _O_WRONLY | _O_BINARY);
  if (null < 0 || null == 1) return;
  _dup2(null, 1);
  _close(null);
}

// The console's state first: saved before the handlers that put it back
// are installed, and before anything changes it.
struct WindowsParts final : HostParts {
  ConsoleAsFound console;
  ConsoleSignals signals{console};
  ConsoleEvents events;
  ConsoleSession session{0, console};
};

}  // namespace

Host open_host() {
  open_closed_standard_output();
  auto parts = std::make_unique<WindowsParts>();
  const ConsoleAsFound& console = parts->console;
  // Bytes written to the console as text are taken as code page 437.
  if (console.input() != INVALID_HANDLE_VALUE) SetConsoleCP(code_page_437);
  if (console.output() != INVALID_HANDLE_VALUE) SetConsoleOutputCP(code_page_437);

  auto os = std::make_unique<StreamOs>(blocking_write(), 0, 1, &parts->session, &parts->signals);
  std::unique_ptr<TextDisplay> display;
  if (console.output() != INVALID_HANDLE_VALUE) {
    display = std::make_unique<ConsoleDisplay>(console, parts->events);
  } else {
    display = std::make_unique<UnseenDisplay>();
  }
  std::unique_ptr<Keyboard> keyboard;
  if (console.input() != INVALID_HANDLE_VALUE) {
    keyboard = std::make_unique<ConsoleKeyboard>(console.input(), parts->events);
  } else {
    keyboard = std::make_unique<StreamKeyboard>(std::make_unique<HandleReads>(0));
  }
  return Host(std::move(parts), std::move(os), std::move(display), std::move(keyboard));
}

const BlockingWrite& blocking_write() {
  static const HandleWrite write;
  return write;
}

}  // namespace vortano::platform
