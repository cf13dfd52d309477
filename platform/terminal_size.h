// The size of the terminal the screen is drawn on.
#pragma once

#include <optional>

namespace vortano::platform {

struct TerminalSize {
  int columns;
  int rows;
};

// The size of the terminal on fd; nothing when it cannot be told.
std::optional<TerminalSize> read_terminal_size(int fd);

}  // namespace vortano::platform
