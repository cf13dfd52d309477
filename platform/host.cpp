#include "platform/host.h"

#include "platform/memory_display.h"
#include "platform/memory_keyboard.h"
#include "platform/memory_os.h"

namespace vortano::platform {

Host open_host() {
  Host host;
  host.os = std::make_unique<MemoryOs>(false, false);
  host.display = std::make_unique<MemoryDisplay>();
  host.keyboard = std::make_unique<MemoryKeyboard>();
  return host;
}

}  // namespace vortano::platform
