// Code page 437, the character set of the screen and the keyboard: each byte
// is shown as the Unicode character of its glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vortano::platform {

// The glyph of a byte. The control codes show their symbols (1 the smiling
// face, 127 the house); 0 is blank and 255 a no-break space.
char32_t code_page_437_glyph(std::uint8_t byte);

// The same glyph encoded in UTF-8 (one to three bytes), as a terminal is sent
// it: no byte of a cell ever reaches the terminal as a control code.
std::string_view code_page_437_utf8(std::uint8_t byte);

// The byte whose glyph is this character, if there is one. A character that
// two bytes show (the blank of 0 and 32) gives the printable byte.
std::optional<std::uint8_t> code_page_437_byte(char32_t glyph);

}  // namespace vortano::platform
