/*
 * Descriptor number, environment and isatty must all agree, so a redirected stream is no terminal
 * despite the setting.
 */
#include "platform/wasi/terminal_session.h"

#include <unistd.h>

#include "platform/environment.h"

namespace vortano::platform {

bool is_wasi_terminal(int fd) {
  if (fd != STDIN_FILENO && fd != STDOUT_FILENO) return false;
  return environment("VORTANO_TERMINAL") == "1" && ::isatty(fd) == 1;
}

}  // namespace vortano::platform
