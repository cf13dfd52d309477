// The key strings that the terminfo entry of a terminal type names.
#pragma once

#include <vector>

#include "platform/key_decoder.h"

namespace vortano::platform {

// The cursor, editing and function keys of the terminal type `term`, as far
// as its entry names them; none for a missing, empty or unknown type. The
// terminal that `fd` refers to is only described, never changed.
std::vector<KeyString> terminfo_key_strings(const char* term, int fd);

}  // namespace vortano::platform
