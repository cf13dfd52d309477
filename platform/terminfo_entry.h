// What the program reads of a terminal type's terminfo entry, loaded once at
// start for both the display and the keyboard; a host without a terminfo
// database goes by the empty entry.
#pragma once

#include <vector>

#include "platform/key_decoder.h"

namespace vortano::platform {

struct TerminfoEntry {
  // Erasing fills with the current background colour.
  bool back_colour_erase = false;
  // The cursor, editing and function keys, as far as the entry names them.
  std::vector<KeyString> key_strings;
};

}  // namespace vortano::platform
