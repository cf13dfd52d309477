// The control bytes the program reads as keys and writes as output, by
// name: the line editor, the console and the key decoder share them.
#pragma once

#include <cstdint>

namespace vortano::platform {

// The byte a key with Ctrl sends: Ctrl+U is 21, Ctrl+[ is Esc.
constexpr std::uint8_t ctrl(char key) {
  return static_cast<std::uint8_t>(key & 0x1F);
}

inline constexpr std::uint8_t null_character = 0;
inline constexpr std::uint8_t bell = 7;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t line_feed = 10;
inline constexpr std::uint8_t vertical_tab = 11;  // to the window's top left on output
inline constexpr std::uint8_t form_feed = 12;     // clears the screen on output
inline constexpr std::uint8_t carriage_return = 13;
inline constexpr std::uint8_t escape = 27;
// The PC's cursor codes: they move the output position, and typed (Ctrl+\,
// Ctrl+], Ctrl+^, Ctrl+_) they are keys of the line editor.
inline constexpr std::uint8_t cursor_right = 28;
inline constexpr std::uint8_t cursor_left = 29;
inline constexpr std::uint8_t cursor_up = 30;
inline constexpr std::uint8_t cursor_down = 31;
inline constexpr std::uint8_t space = 32;
// What most terminals send for Backspace.
inline constexpr std::uint8_t delete_character = 127;

}  // namespace vortano::platform
