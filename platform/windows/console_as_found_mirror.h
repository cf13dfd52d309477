// The one copy of the console's saved state that the console's handlers
// reach: the control handler on its own thread, the crash filter, abort
// and the end of the process. Only ConsoleAsFound writes it, once.
#pragma once

#include "platform/windows/console_as_found.h"

namespace vortano::platform {

// Published as the state is saved; the first one saved stays.
void mirror_saved_console(const SavedConsole& saved);

// Puts the console back as it was saved, where it was. Safe from any
// thread, at any time, again and again.
void restore_mirrored_console();

}  // namespace vortano::platform
