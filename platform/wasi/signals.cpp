// A WASI host sends no signals: nothing stops or ends the program from
// outside.
#include "platform/signals.h"

namespace vortano::platform {

void install_signal_handlers() {}

// Nor any for a pipe whose reader went away: the caller ends.
bool end_by_broken_pipe() {
  return true;
}

}  // namespace vortano::platform
