// A WASI host's terminal has the size that the environment gives, COLUMNS
// by LINES, as the page that hands the terminal over sets them.
#pragma once

#include "platform/terminal_size.h"

namespace vortano::platform {

// Nothing when either is missing, or no positive number.
std::optional<TerminalSize> size_from_environment();

// Whatever the descriptor.
class EnvironmentTerminalSize final : public TerminalSizeSource {
 public:
  std::optional<TerminalSize> size_of(int) const override { return size_from_environment(); }
};

}  // namespace vortano::platform
