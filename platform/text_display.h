// The text display the console draws on: a grid of character cells with a
// cursor. Each host gives one: a terminal on descriptors
// (descriptor_terminal/terminal_display.h), the Windows console
// (windows/console_display.h), or, where no terminal shows the screen, the
// cells kept unseen (unseen_display.h).
#pragma once

#include <cstdint>
#include <span>

namespace vortano::platform {

// One screen cell: a code page 437 character and its attribute byte
// (foreground in bits 0-3, background in bits 4-6, blink in bit 7).
struct Cell {
  std::uint8_t character = 32;
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr std::uint8_t make_attribute(int foreground, int background, bool blink) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | (background & 0x07) << 4 |
                                   (blink ? 0x80 : 0));
}
constexpr int foreground_of(std::uint8_t attribute) {
  return attribute & 0x0F;
}
constexpr int background_of(std::uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}
constexpr bool blinks(std::uint8_t attribute) {
  return (attribute & 0x80) != 0;
}

// A character whose glyph is empty, so that only the cell's background
// shows: NUL, the space and the no-break space 255.
constexpr bool is_blank(std::uint8_t character) {
  return character == 0 || character == 32 || character == 255;
}

enum class CursorShape : std::uint8_t {
  hidden,
  underline,   // the bottom scan line of the cell
  half_block,  // the lower half of the cell
};

// A cursor shape as the first and last scan line of the cell (0-7).
struct ScanLines {
  std::uint8_t first = 6;
  std::uint8_t last = 7;
};

// The text mode for a screen of this size: the size itself when a text mode
// has it (80 or 40 columns by 25, 43 or 50 rows); for any other, 25 rows of
// 40 columns on a 40-column screen, of 80 on the rest, and the switch to it.
struct TextMode {
  int columns;
  int rows;
  bool as_is;
};

constexpr TextMode text_mode_for(int columns, int rows) {
  const bool width = columns == 80 || columns == 40;
  const bool height = rows == 25 || rows == 43 || rows == 50;
  if (width && height) return TextMode{columns, rows, true};
  return TextMode{columns == 40 ? 40 : 80, 25, false};
}

// What the display reports when the program starts.
struct DisplayStart {
  int columns = 80;
  int rows = 25;
  bool text_mode_usable = true;  // false: the console must switch to 25 rows
  int cursor_row = 1;            // 1-based
  int cursor_column = 1;
  ScanLines cursor_shape;
};

class TextDisplay {
 public:
  virtual ~TextDisplay() = default;

  virtual DisplayStart read_start() = 0;
  // Switches to the text mode of this geometry, which clears the screen.
  virtual void set_text_mode(int columns, int rows) = 0;
  // Writes a run of cells on one row from a column (1-based); cells beyond
  // the last column are dropped.
  virtual void write_cells(int row, int column, std::span<const Cell> cells) = 0;
  // Moves rows top+1..bottom up one row; row bottom becomes blanks with the
  // attribute. With top == bottom the row is only blanked.
  virtual void scroll_up(int top, int bottom, std::uint8_t attribute) = 0;
  virtual void blank_rows(int top, int bottom, std::uint8_t attribute) = 0;
  virtual void place_cursor(int row, int column) = 0;
  virtual void set_cursor_shape(CursorShape shape) = 0;
  // Shows the cursor as it was when the program started.
  virtual void restore_start_cursor() = 0;
  virtual void bell() = 0;
  // Brings what the user sees up to date; called before the program waits
  // for a key and before it ends.
  virtual void update() = 0;
  // Reads a cell back (1-based).
  virtual Cell cell(int row, int column) const = 0;
};

}  // namespace vortano::platform
