#include "platform/standard_streams.h"

#include <signal.h>

namespace vortano::platform {

void prepare_standard_streams() {
  // The write past the limit then fails with EFBIG, "File too large".
  ::signal(SIGXFSZ, SIG_IGN);
}

bool reader_gone_ends_quietly() {
  return false;
}

}  // namespace vortano::platform
