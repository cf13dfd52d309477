// The size of the terminal the screen is drawn on.
#pragma once

#include <optional>

namespace vortano::platform {

struct TerminalSize {
  int columns;
  int rows;
};

// What a host gives the terminal display to tell its terminal's size by.
class TerminalSizeSource {
 public:
  virtual ~TerminalSizeSource() = default;
  // The size of the terminal on fd; nothing when it cannot be told.
  virtual std::optional<TerminalSize> size_of(int fd) const = 0;
};

}  // namespace vortano::platform
