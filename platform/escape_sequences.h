// The terminal's escape sequences, by name: what the renderer writes to
// draw, and the cursor position query with its answer. Only this file
// spells their bytes; a count or position of 1, each sequence's default,
// is left out, since every terminal reads it so.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace vortano::platform {

// ESC [ (CSI), which begins every sequence here but the reverse index.
inline constexpr std::string_view control_sequence = "\x1b[";

// The attributes back to the terminal's own (SGR 0).
inline constexpr std::string_view reset_attributes = "\x1b[0m";
inline constexpr std::string_view hide_cursor = "\x1b[?25l";
inline constexpr std::string_view show_cursor = "\x1b[?25h";
// Erase the whole screen, from the cursor to the end of the screen, from the
// cursor to the end of its row (ED 2, ED, EL).
inline constexpr std::string_view erase_screen = "\x1b[2J";
inline constexpr std::string_view erase_below = "\x1b[J";
inline constexpr std::string_view erase_to_end_of_row = "\x1b[K";
// The cursor a row up, scrolling down at the top margin (RI).
inline constexpr std::string_view reverse_index = "\x1bM";
// The scrolling margins back to the whole screen (DECSTBM without rows).
inline constexpr std::string_view reset_margins = "\x1b[r";
// Asks where the cursor stands (DSR 6); the answer is a cursor position
// report, CSI row ; column R.
inline constexpr std::string_view cursor_position_request = "\x1b[6n";
inline constexpr char cursor_position_report_final = 'R';

// The final bytes of the relative cursor moves (CUU, CUD, CUF, CUB).
enum class CursorMove : char { up = 'A', down = 'B', right = 'C', left = 'D' };

// The cursor styles of DECSCUSR.
enum class CursorStyle { terminal_own = 0, blinking_block = 1, blinking_underline = 3 };

// The parameters of SGR, the attributes that characters are drawn with.
namespace graphic_rendition {
inline constexpr int reset = 0;
inline constexpr int blink = 5;
inline constexpr int no_blink = 25;
// The eight colours, 30 + the ANSI colour; the bright ones 60 higher.
inline constexpr int foreground = 30;
inline constexpr int background = 40;
inline constexpr int bright = 60;
// A 24-bit colour: 38 or 48, then 2 and the red, green and blue.
inline constexpr int foreground_rgb = 38;
inline constexpr int background_rgb = 48;
inline constexpr int rgb = 2;
inline constexpr char separator = ';';
inline constexpr char final_byte = 'm';
}  // namespace graphic_rendition

inline void append_number(std::string& out, int number) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
}

// The cursor count rows or columns that way.
inline std::string cursor_move(int count, CursorMove move) {
  std::string sequence(control_sequence);
  if (count != 1) append_number(sequence, count);
  sequence.push_back(static_cast<char>(move));
  return sequence;
}

// The cursor to (row, column), 1-based (CUP).
inline std::string cursor_position(int row, int column) {
  std::string sequence(control_sequence);
  if (row != 1 || column != 1) append_number(sequence, row);
  if (column != 1) {
    sequence.push_back(';');
    append_number(sequence, column);
  }
  sequence.push_back('H');
  return sequence;
}

// The cursor to the start of a row (CUP with its column left out).
inline void append_row_start(std::string& out, int row) {
  out += control_sequence;
  append_number(out, row);
  out.push_back('H');
}

// Scrolling only between the rows top and bottom (DECSTBM); the cursor goes
// home.
inline void append_margins(std::string& out, int top, int bottom) {
  out += control_sequence;
  append_number(out, top);
  out.push_back(';');
  append_number(out, bottom);
  out.push_back('r');
}

inline void append_cursor_style(std::string& out, CursorStyle style) {
  out += control_sequence;
  append_number(out, static_cast<int>(style));
  out += " q";
}

// SGR with its parameters, separated by graphic_rendition::separator.
inline void append_graphic_rendition(std::string& out, std::string_view parameters) {
  out += control_sequence;
  out += parameters;
  out.push_back(graphic_rendition::final_byte);
}

}  // namespace vortano::platform
