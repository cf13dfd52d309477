#include "platform/host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/memory_display.h"
#include "platform/memory_keyboard.h"
#include "platform/memory_os.h"
#include "platform/terminal_display.h"
#include "platform/terminal_events.h"

namespace vortano::platform {

namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The terminal the screen is drawn on: standard output when that is one,
// else the terminal of standard input. Redirected both ways, there is none.
int display_terminal() {
  if (isatty(STDOUT_FILENO)) return STDOUT_FILENO;
  if (isatty(STDIN_FILENO)) return open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  return -1;
}

std::unique_ptr<TextDisplay> open_display() {
  const int fd = display_terminal();
  if (fd < 0) return std::make_unique<MemoryDisplay>();
  install_terminal_event_signals();
  return std::make_unique<TerminalDisplay>(fd, environment("TERM"), environment("COLORTERM"));
}

}  // namespace

Host open_host() {
  Host host;
  host.os = std::make_unique<MemoryOs>(false, false);
  host.display = open_display();
  host.keyboard = std::make_unique<MemoryKeyboard>();
  return host;
}

}  // namespace vortano::platform
