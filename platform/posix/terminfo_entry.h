// The terminfo database of a POSIX host.
#pragma once

#include <string_view>

#include "platform/terminfo_entry.h"

namespace vortano::platform {

// The entry of terminal type `term`; empty (the cautious answers) for an
// empty type. An entry that is missing, cannot be loaded or is damaged gives
// the empty entry too, and one line on standard error that says so. No
// terminal is set up or changed.
TerminfoEntry load_terminfo_entry(std::string_view term);

}  // namespace vortano::platform
