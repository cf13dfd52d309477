/*
 * Asks the terminal driver for the window's size in character cells.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>

namespace vortano::platform {

std::optional<TerminalSize> read_terminal_size(int fd) {
  winsize size{};
  // The call can succeed with zeros, meaning the size is unknown.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace vortano::platform
