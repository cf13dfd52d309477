// The size of a POSIX terminal, as its driver keeps it.
#pragma once

#include "platform/descriptor_terminal/terminal_size.h"

namespace vortano::platform {

class PosixTerminalSize final : public TerminalSizeSource {
 public:
  std::optional<TerminalSize> size_of(int fd) const override;
};

}  // namespace vortano::platform
