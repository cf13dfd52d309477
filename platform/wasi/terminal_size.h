// A WASI host's terminal has the size that the environment gives, COLUMNS
// by LINES, as the page that hands the terminal over sets them.
#pragma once

#include "platform/terminal_size.h"

namespace vortano::platform {

class EnvironmentTerminalSize final : public TerminalSizeSource {
 public:
  std::optional<TerminalSize> size_of(int fd) const override;
};

}  // namespace vortano::platform
