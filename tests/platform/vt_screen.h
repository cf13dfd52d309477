// A small terminal for tests: it interprets what a renderer sends as an
// xterm-like terminal would (auto-wrap, scrolling margins, erasing with the
// current background where the terminal does) and records anything it does
// not expect, so that a test can compare what a user would see with the
// screen model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vortano::platform {

class VtScreen {
 public:
  struct Cell {
    std::string glyph;       // UTF-8
    std::string foreground;  // the SGR parameters that set it; empty: the default
    std::string background;
    bool blink = false;
  };

  // Every cell starts out showing `glyph`: the user's own text.
  VtScreen(int columns, int rows, bool back_colour_erase, std::string glyph = "~");

  // Bytes as they come: a sequence or a character cut off at the end waits
  // for the rest.
  void feed(std::string_view more);

  const Cell& at(int row, int column) const;
  std::string row_text(int row) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }
  int bells() const { return bells_; }
  // Visible glyphs written over a cell that showed something else.
  int changed_glyphs() const { return changed_glyphs_; }
  // What the terminal did not expect: control bytes, unknown sequences,
  // broken UTF-8, and a sequence or character still unfinished.
  std::vector<std::string> faults() const;

 private:
  struct Pen {
    std::string foreground;
    std::string background;
    bool blink = false;
  };

  Cell& cell(int row, int column);
  void sequence(std::string_view parameters, char final_byte);
  void select_graphic_rendition(std::string_view parameters);
  void put(std::string glyph);
  void line_feed();
  void reverse_index();
  void erase(int row, int first_column, int last_column);

  int columns_;
  int rows_;
  bool back_colour_erase_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  int top_margin_ = 1;
  int bottom_margin_;
  Pen pen_;
  bool cursor_visible_ = true;
  int cursor_style_ = 0;
  int bells_ = 0;
  int changed_glyphs_ = 0;
  std::vector<std::string> faults_;
  std::string pending_;  // an incomplete sequence or character
};

}  // namespace vortano::platform
