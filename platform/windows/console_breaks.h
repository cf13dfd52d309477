// Ctrl+C and Ctrl+Break, which the console reports to a handler on a
// thread of its own rather than as keys. While the keyboard takes breaks
// as keys (raw mode), the handler notes each one here for the keyboard.
#pragma once

#include <windows.h>

namespace vortano::platform {

void set_breaks_are_keys(bool keys);
bool breaks_are_keys();

// From the handler's thread.
void note_break();
// Signalled while a noted break waits to be taken; for the keyboard's wait.
HANDLE break_event();
// Whether a noted break waits to be taken.
bool break_noted();
// Takes one noted break; false when none waits.
bool take_break();
// Drops a noted break, as typed-ahead keys are dropped.
void discard_breaks();

}  // namespace vortano::platform
