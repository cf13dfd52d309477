// What the terminal on a descriptor can do, from the TERM and COLORTERM the
// program was started with.
#pragma once

#include <string_view>

#include "platform/terminal_renderer.h"

namespace vortano::platform {

TerminalTraits read_terminal_traits(int fd, std::string_view term, std::string_view colorterm);

}  // namespace vortano::platform
