// What the program reads of a terminal type's terminfo entry, loaded once at
// start for both the display and the keyboard.
#pragma once

#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace vortano::platform {

struct TerminfoEntry {
  // Erasing fills with the current background colour.
  bool back_colour_erase = false;
  // The cursor, editing and function keys, as far as the entry names them.
  std::vector<KeyString> key_strings;
};

// The entry of terminal type `term`; empty (the cautious answers) for an
// empty type. An entry that is missing, cannot be loaded or is damaged gives
// the empty entry too, and one line on standard error that says so. No
// terminal is set up or changed.
TerminfoEntry load_terminfo_entry(std::string_view term);

}  // namespace vortano::platform
