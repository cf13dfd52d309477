// A WASI host sends no signals: nothing stops or ends the program from
// outside.
#include "platform/signals.h"

namespace vortano::platform {

void install_signal_handlers() {}

}  // namespace vortano::platform
