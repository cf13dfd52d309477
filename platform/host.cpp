#include "platform/host.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/memory_display.h"
#include "platform/posix_os.h"
#include "platform/signals.h"
#include "platform/stream_keyboard.h"
#include "platform/terminal_keyboard.h"

namespace vortano::platform {

namespace {

// The terminal's Backspace, as its settings give it; read before raw mode,
// which leaves it as it is anyway.
std::uint8_t erase_character(int fd) {
  constexpr std::uint8_t delete_character = 127;
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return delete_character;
  const cc_t erase = settings.c_cc[VERASE];
  if (erase == _POSIX_VDISABLE) return delete_character;
  return static_cast<std::uint8_t>(erase);
}

std::unique_ptr<Keyboard> open_keyboard() {
  if (isatty(STDIN_FILENO)) {
    return std::make_unique<TerminalKeyboard>(STDIN_FILENO, erase_character(STDIN_FILENO),
                                              std::getenv("TERM"));
  }
  return std::make_unique<StreamKeyboard>(STDIN_FILENO);
}

}  // namespace

Host open_host() {
  // Before anything can switch the terminal to raw mode.
  install_signal_handlers();
  Host host;
  host.os = std::make_unique<PosixOs>();
  host.display = std::make_unique<MemoryDisplay>();
  host.keyboard = open_keyboard();
  return host;
}

}  // namespace vortano::platform
