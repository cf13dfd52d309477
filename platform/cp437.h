// Code page 437 as a terminal shows it: every byte is drawn as the Unicode
// character of its glyph, so that no byte of a cell ever reaches the
// terminal as a control code.
#pragma once

#include <cstdint>
#include <string_view>

namespace vortano::platform {

// The glyph of a byte: the symbols of the control codes (1 the smiling face,
// 127 the house), 0 and 32 blank, 255 a no-break space.
char32_t cp437_code_point(std::uint8_t byte);

// The same glyph encoded in UTF-8 (one to three bytes).
std::string_view cp437_utf8(std::uint8_t byte);

}  // namespace vortano::platform
