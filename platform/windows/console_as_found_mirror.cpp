#include "platform/windows/console_as_found_mirror.h"

#include <atomic>

namespace vortano::platform {

namespace {

// Written once, before it is published; read by whichever thread ends the
// program.
SavedConsole mirrored;
std::atomic<bool> published{false};
std::atomic<bool> claimed{false};

}  // namespace

void mirror_saved_console(const SavedConsole& saved) {
  if (claimed.exchange(true)) return;
  mirrored = saved;
  published.store(true, std::memory_order_release);
}

void restore_mirrored_console() {
  if (!published.load(std::memory_order_acquire)) return;
  restore_console_input(mirrored);
  restore_console_output(mirrored);
}

}  // namespace vortano::platform
