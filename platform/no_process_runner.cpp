// The hosts that start no programs (the browser's WebAssembly, Windows for
// now): the engines that need one say they are not available there.
#include "platform/process_runner.h"

namespace vortano::platform {

std::unique_ptr<ProcessRunner> open_process_runner() {
  return nullptr;
}

}  // namespace vortano::platform
