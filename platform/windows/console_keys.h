// The Windows console's key records as the keys line input sees: the same
// keys the terminal decoder yields for the same keystrokes.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/keyboard.h"

namespace vortano::platform {

// The key of a key-down record; nothing for a key release, a modifier or
// lock key on its own, or a dead key's first stroke.
std::optional<Key> key_of_record(const KEY_EVENT_RECORD& record);

}  // namespace vortano::platform
