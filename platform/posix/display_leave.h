// The bytes that leave the display terminal, kept where a signal handler
// reaches them: the one piece of the display's state that handlers touch.
#pragma once

#include <string_view>

#include "platform/descriptor_terminal/terminal_leave.h"

namespace vortano::platform {

class PosixDisplayLeave final : public TerminalLeave {
 public:
  void set_leave(int fd, std::string_view bytes) override;
};

// Async-signal-safe: writes the bytes set, once after each setting; nothing
// when there is no display terminal.
void leave_display_terminal();

}  // namespace vortano::platform
