// What the terminal can do, from its terminfo entry and the COLORTERM the
// program was started with.
#pragma once

#include <string_view>

#include "platform/terminal_renderer.h"
#include "platform/terminfo_entry.h"

namespace vortano::platform {

TerminalTraits terminal_traits(const TerminfoEntry& entry, std::string_view colorterm);

}  // namespace vortano::platform
