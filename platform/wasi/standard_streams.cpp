#include "platform/standard_streams.h"

namespace vortano::platform {

// There is no file-size signal.
void prepare_standard_streams() {}

bool reader_gone_ends_quietly() {
  return true;
}

}  // namespace vortano::platform
