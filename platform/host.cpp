#include "platform/host.h"

#include "platform/memory_display.h"
#include "platform/memory_keyboard.h"
#include "platform/posix_os.h"
#include "platform/signals.h"

namespace vortano::platform {

Host open_host() {
  // Before anything can switch the terminal to raw mode.
  install_signal_handlers();
  Host host;
  host.os = std::make_unique<PosixOs>();
  host.display = std::make_unique<MemoryDisplay>();
  host.keyboard = std::make_unique<MemoryKeyboard>();
  return host;
}

}  // namespace vortano::platform
