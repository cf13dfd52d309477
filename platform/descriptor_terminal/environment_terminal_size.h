// A terminal whose size the environment gives, COLUMNS by LINES, as the
// page that hands its terminal to the WASI host sets them: for a host that
// has no way to ask the terminal itself.
#pragma once

#include "platform/descriptor_terminal/terminal_size.h"

namespace vortano::platform {

// Nothing when either is missing, or no positive number.
std::optional<TerminalSize> size_from_environment();

// Whatever the descriptor.
class EnvironmentTerminalSize final : public TerminalSizeSource {
 public:
  std::optional<TerminalSize> size_of(int) const override { return size_from_environment(); }
};

}  // namespace vortano::platform
