/*
 * Asks the terminal driver afresh at each call, keeping no size between calls.
 */
#include "platform/posix/terminal_size.h"

#include <sys/ioctl.h>

namespace vortano::platform {

std::optional<TerminalSize> PosixTerminalSize::size_of(int fd) const {
  winsize size{};
  // The call can succeed with zeros where no size was set: 80 columns by 0 rows counts as unknown.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace vortano::platform
