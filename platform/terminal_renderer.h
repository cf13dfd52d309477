// Keeps the screen model of a terminal display and what the terminal is known
// to show, and produces the bytes that bring the terminal up to date with the
// model: only what changed, with the cheapest cursor movements and no
// redundant attribute changes. It does no I/O, so what it sends can be
// examined without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cell_grid.h"
#include "platform/escape_sequences.h"
#include "platform/text_display.h"
#include "platform/viewport.h"

namespace vortano::platform {

// What the terminal can do beyond the common sequences.
struct TerminalTraits {
  bool true_colour = false;        // 24-bit colours (SGR 38;2 and 48;2)
  bool back_colour_erase = false;  // erasing fills with the current background
};

class TerminalRenderer {
 public:
  TerminalRenderer(int columns, int rows, TerminalTraits traits);

  int columns() const { return places_.columns(); }
  int rows() const { return places_.rows(); }
  // A cell of the model (1-based).
  Cell cell(int row, int column) const { return places_.at(row, column).model; }

  // The model. Cells the program never wrote keep showing what the terminal
  // showed before it started.
  void write_cells(int row, int column, std::span<const Cell> cells);
  void scroll_up(int top, int bottom, std::uint8_t attribute);
  void blank_rows(int top, int bottom, std::uint8_t attribute);
  // A new, blank model; the whole terminal is cleared.
  void set_text_mode(int columns, int rows);

  // The terminal's size. The model is drawn at its top-left; cells outside it
  // are not drawn. A terminal without room for the text window shows the
  // part of the model that holds the cursor instead, above a notice of the
  // size needed (viewport.h). What a resized terminal shows is not known:
  // repaint() follows.
  void set_terminal_size(int columns, int rows);
  // What the terminal shows is no longer known (it was resized, or others
  // wrote to it while the program was stopped): the next render clears it and
  // draws the whole model again, once the program has drawn anything.
  void repaint();

  void place_cursor(int row, int column);
  void set_cursor_shape(CursorShape shape);
  // The terminal's own cursor shape, visible at the placed position, and the
  // attributes reset.
  void restore_cursor();
  // True while the terminal's cursor or attributes differ from how the
  // program found them.
  bool terminal_altered() const;
  void bell() { ++bells_; }

  // Appends the bytes that bring the terminal up to date with the model.
  void render(std::string& out);

  // Appends the bytes that leave the terminal as the program found it,
  // written for it when a signal stops or ends the program: the attributes
  // reset, the cursor visible in the terminal's own shape, the size notice
  // erased, and the cursor at the start of the row below the lowest one in
  // use, by a line end, so that it scrolls when that row is the terminal's
  // last.
  void leave_bytes(std::string& out) const;

 private:
  // The attributes the terminal draws with; -1 is the terminal's default.
  struct Pen {
    int foreground = -1;
    int background = -1;
    bool blink = false;
  };
  // One cell of the screen: the model's, and the terminal's where known.
  struct Place {
    Cell model;
    bool written = false;  // set by the program since the start
    bool known = false;    // whether the terminal is known to show `shown`
    Cell shown;
  };
  // A cell's position, ordered as the terminal draws: row by row.
  struct Position {
    int row;
    int column;
    friend auto operator<=>(const Position&, const Position&) = default;
  };
  struct Scroll {
    int top;
    int bottom;
    int count;
  };

  void choose_view();
  // The lowest row of the terminal that shows something the program drew,
  // or its cursor; 0 when there is none.
  int lowest_row_in_use() const;
  // The terminal's row that shows the size notice; 0 when none does.
  int notice_row() const { return notice_shown_ ? view_.notice_row : 0; }
  // The columns first..last of a row, or whole rows top..bottom (clipped to
  // the model), may need drawing, and the rows' use counting again; all of
  // them when the view moves or the terminal is cleared.
  void mark_columns(int row, int first, int last);
  void mark_rows(int top, int bottom);
  void mark_all_rows() { mark_rows(1, rows()); }
  bool erasable(int row, int column, int background) const;
  bool needs_drawing(int row, int column) const;
  bool shows_model(int row, int column) const;
  bool pen_suits(const Cell& cell) const;

  void hide_cursor_if_shown(std::string& out);
  void clear_terminal(std::string& out);
  void apply_scrolls(std::string& out);
  void follow_cursor(bool terminal_cleared, std::string& out);
  bool owns_rows(int top, int bottom) const;
  void align_rows(int top, int bottom, std::string& out);
  void shift_rows(int top, int bottom, int shift, std::string& out);
  void forget_rows(int top, int bottom);
  void draw_changes(std::string& out);
  Position erasable_tail() const;
  bool erase_below_pays(int row, int column) const;
  void erase_below(int row, int column, std::string& out);
  bool erase_to_end_pays(int row, int column, int last_column) const;
  void erase_to_end(int row, int column, int last_column, std::string& out);
  void go_to(int row, int column, std::string& out);
  void go_to_cell(int row, int column, std::string& out);
  void draw_cell(int row, int column, std::string& out);
  // The terminal now shows this cell there.
  void show(int row, int column, Cell shown);
  void set_pen(const Cell& cell, std::string& out);
  void place_visible_cursor(std::string& out);
  void draw_notice(std::string& out);
  void remove_notice(std::string& out);

  std::string movement(int row, int column) const;
  std::string horizontal(int from, int to) const;

  TerminalTraits traits_;
  Grid<Place> places_;
  bool anything_written_ = false;
  bool clear_pending_ = false;
  std::vector<Scroll> scrolls_;
  // Per model row, what may have changed since it was last looked at. Only
  // the cells whose model or picture changed are compared: comparing the
  // whole screen for each typed key took 155,664 instructions a key, the
  // rows that changed 8,642 and their columns that changed 4,835 (callgrind,
  // bench/key_echo.py).
  struct RowMarks {
    int first_changed = 1;  // the columns that may need drawing; none when
    int last_changed = 0;   // first_changed > last_changed
    bool to_count = true;   // whether the row is in use is not known
    bool in_use = false;
    bool changed() const { return first_changed <= last_changed; }
  };
  mutable std::vector<RowMarks> row_marks_;
  int terminal_columns_;
  int terminal_rows_;
  // The terminal shows the place (row, column) of the view at (row -
  // first_row + 1, column - first_column + 1). go_to, movement and the
  // terminal's cursor (at_row_, at_column_) count the terminal's rows and
  // columns; everything else the model's.
  Viewport view_;
  bool notice_shown_ = false;
  bool leaving_ = false;  // the cursor was restored: the notice goes

  bool pen_known_ = false;
  Pen pen_;
  bool position_known_ = false;  // at_row_, at_column_: the terminal's cursor
  int at_row_ = 1;
  int at_column_ = 1;  // terminal_columns_ + 1: the last column was just written

  // The cursor as the program wants it and as the terminal shows it; -1 and
  // no style are not known.
  bool want_visible_ = true;
  CursorStyle want_style_ = CursorStyle::terminal_own;
  bool placed_ = false;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int shown_visible_ = 1;
  std::optional<CursorStyle> shown_style_ = CursorStyle::terminal_own;
  bool reset_pending_ = false;
  int bells_ = 0;
};

}  // namespace vortano::platform
