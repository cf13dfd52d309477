// Code page 437, the character set of the screen and the keyboard: each byte
// is shown as the Unicode character of its glyph.
#pragma once

#include <cstdint>
#include <optional>

namespace vortano::platform {

// The glyph of a byte. The control codes show their symbols (1 the smiling
// face, 127 the house); 0 is blank and 255 a no-break space.
char32_t code_page_437_glyph(std::uint8_t byte);

// The byte whose glyph is this character, if there is one. A character that
// two bytes show (the blank of 0 and 32) gives the printable byte.
std::optional<std::uint8_t> code_page_437_byte(char32_t glyph);

}  // namespace vortano::platform
