#include "platform/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/code_page_437.h"
#include "platform/control_codes.h"
#include "platform/escape_sequences.h"

namespace vortano::platform {

namespace {

// What an erase leaves on a terminal whose erasing fills with the current
// background.
Cell erased_in(int background) {
  return Cell{space, make_attribute(0, background, false)};
}

// Two cells that look the same on the terminal: 0 and 32 share their glyph,
// and a blank shows nothing of its foreground or blink.
Cell look_of(Cell cell) {
  if (cell.character == null_character) cell.character = space;
  if (is_blank(cell.character)) cell.attribute = erased_in(background_of(cell.attribute)).attribute;
  return cell;
}

// The PC orders its colours blue, green, red from the lowest bit; ANSI red,
// green, blue.
int ansi_colour(int pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

// The size notice: black on light grey, the PC's reverse video.
constexpr std::uint8_t notice_attribute = 0x70;

constexpr std::array<std::uint32_t, 16> pc_rgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

TerminalRenderer::TerminalRenderer(int columns, int rows, TerminalTraits traits)
    : traits_(traits),
      places_(columns, rows),
      row_marks_(static_cast<std::size_t>(rows), RowMarks{1, columns, true, false}),
      terminal_columns_(columns),
      terminal_rows_(rows),
      view_(choose_viewport(columns, rows, columns, rows, 1, 1)) {}

void TerminalRenderer::write_cells(int row, int column, std::span<const Cell> cells) {
  if (row < 1 || row > rows() || column < 1 || column > columns() || cells.empty()) return;
  const std::span<Place> room = places_.row(row).subspan(static_cast<std::size_t>(column - 1));
  const std::size_t count = std::min(room.size(), cells.size());
  for (std::size_t i = 0; i < count; ++i) {
    room[i].model = cells[i];
    room[i].written = true;
  }
  anything_written_ = true;
  mark_columns(row, column, column + static_cast<int>(count) - 1);
}

void TerminalRenderer::scroll_up(int top, int bottom, std::uint8_t attribute) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows());
  if (top > bottom) return;
  // The model moves; what the terminal shows stays until it is sent the move.
  const Cell blank{space, attribute};
  places_.shift_rows(top, bottom, 1, [blank](Place& to, const Place* from) {
    to.model = from ? from->model : blank;
    to.written = from ? from->written : true;
  });
  anything_written_ = true;
  mark_rows(top, bottom);
  if (top == bottom) return;
  if (!scrolls_.empty() && scrolls_.back().top == top && scrolls_.back().bottom == bottom) {
    ++scrolls_.back().count;
  } else {
    scrolls_.push_back({top, bottom, 1});
  }
}

void TerminalRenderer::blank_rows(int top, int bottom, std::uint8_t attribute) {
  const Cell blank{space, attribute};
  places_.for_rows(top, bottom, [blank](Place& place) {
    place.model = blank;
    place.written = true;
  });
  if (std::max(top, 1) <= std::min(bottom, rows())) anything_written_ = true;
  mark_rows(top, bottom);
}

void TerminalRenderer::set_text_mode(int columns, int rows) {
  places_ = Grid<Place>(columns, rows);
  row_marks_.assign(static_cast<std::size_t>(rows), RowMarks{1, columns, true, false});
  for (Place& place : places_.items()) place.written = true;
  anything_written_ = true;
  clear_pending_ = true;
  scrolls_.clear();
  choose_view();
}

void TerminalRenderer::set_terminal_size(int columns, int rows) {
  terminal_columns_ = std::max(columns, 1);
  terminal_rows_ = std::max(rows, 1);
  position_known_ = false;
  choose_view();
}

// For a new model or terminal, whose picture is drawn again: nothing of the
// old view is kept.
void TerminalRenderer::choose_view() {
  view_ = choose_viewport(columns(), rows(), terminal_columns_, terminal_rows_, cursor_row_,
                          cursor_column_);
  notice_shown_ = false;
  mark_all_rows();
}

void TerminalRenderer::mark_columns(int row, int first, int last) {
  RowMarks& marks = row_marks_[static_cast<std::size_t>(row - 1)];
  if (marks.changed()) {
    marks.first_changed = std::min(marks.first_changed, first);
    marks.last_changed = std::max(marks.last_changed, last);
  } else {
    marks.first_changed = first;
    marks.last_changed = last;
  }
  marks.to_count = true;
}

void TerminalRenderer::mark_rows(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows());
  for (int row = top; row <= bottom; ++row) mark_columns(row, 1, columns());
}

void TerminalRenderer::repaint() {
  position_known_ = false;
  pen_known_ = false;
  shown_visible_ = -1;
  shown_style_.reset();
  notice_shown_ = false;
  for (Place& place : places_.items()) place.known = false;
  mark_all_rows();
  // Until the program draws, the terminal keeps the user's own text.
  if (!anything_written_) return;
  for (Place& place : places_.items()) place.written = true;
  clear_pending_ = true;
  scrolls_.clear();
}

void TerminalRenderer::place_cursor(int row, int column) {
  placed_ = true;
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalRenderer::set_cursor_shape(CursorShape shape) {
  switch (shape) {
    case CursorShape::hidden:
      want_visible_ = false;
      break;
    case CursorShape::underline:
      want_visible_ = true;
      want_style_ = CursorStyle::blinking_underline;
      break;
    case CursorShape::half_block:
      want_visible_ = true;
      want_style_ = CursorStyle::blinking_block;
      break;
  }
}

void TerminalRenderer::restore_cursor() {
  want_visible_ = true;
  want_style_ = CursorStyle::terminal_own;
  leaving_ = true;
  // Sent even when believed so: the program's end must leave no doubt.
  shown_visible_ = -1;
  shown_style_.reset();
  reset_pending_ = true;
}

bool TerminalRenderer::terminal_altered() const {
  const bool pen_altered =
      pen_known_ && (pen_.foreground != -1 || pen_.background != -1 || pen_.blink);
  return pen_altered || shown_visible_ != 1 || shown_style_ != CursorStyle::terminal_own ||
         reset_pending_;
}

bool TerminalRenderer::shows_model(int row, int column) const {
  const Place& place = places_.at(row, column);
  return place.known && look_of(place.shown) == look_of(place.model);
}

bool TerminalRenderer::needs_drawing(int row, int column) const {
  return places_.at(row, column).written && !shows_model(row, column);
}

bool TerminalRenderer::pen_suits(const Cell& cell) const {
  if (!pen_known_ || pen_.background != background_of(cell.attribute)) return false;
  return is_blank(cell.character) ||
         (pen_.foreground == foreground_of(cell.attribute) && pen_.blink == blinks(cell.attribute));
}

void TerminalRenderer::render(std::string& out) {
  hide_cursor_if_shown(out);
  const bool clearing = clear_pending_;
  if (clearing) clear_terminal(out);
  apply_scrolls(out);
  follow_cursor(clearing, out);
  // The notice first: the pen is left as the model's cells want it.
  draw_notice(out);
  draw_changes(out);
  if (reset_pending_) {
    out += reset_attributes;
    pen_ = Pen{};
    pen_known_ = true;
    reset_pending_ = false;
    remove_notice(out);
  }
  if (want_visible_) place_visible_cursor(out);
  out.append(static_cast<std::size_t>(bells_), static_cast<char>(platform::bell));
  bells_ = 0;
}

void TerminalRenderer::hide_cursor_if_shown(std::string& out) {
  if (want_visible_ || shown_visible_ == 0) return;
  out += hide_cursor;
  shown_visible_ = 0;
}

void TerminalRenderer::clear_terminal(std::string& out) {
  // The normal screen, never the alternate one: what the program leaves
  // stays visible after it ends.
  if (traits_.back_colour_erase) {
    const Cell cleared = erased_in(0);
    set_pen(cleared, out);
    out += erase_screen;
    for (Place& place : places_.items()) {
      place.shown = cleared;
      place.known = true;
    }
  } else {
    // The erased cells take the terminal's own colours, so they are drawn
    // again in the model's.
    out += reset_attributes;
    out += erase_screen;
    pen_ = Pen{};
    pen_known_ = true;
    for (Place& place : places_.items()) place.known = false;
  }
  notice_shown_ = false;
  clear_pending_ = false;
  mark_all_rows();
}

void TerminalRenderer::apply_scrolls(std::string& out) {
  for (const Scroll& scroll : scrolls_) {
    const int top = std::max(scroll.top, view_.first_row);
    const int bottom = std::min(scroll.bottom, view_.last_row());
    if (bottom - top < 1) continue;  // under two rows on screen: drawing is enough
    if (owns_rows(top, bottom)) {
      align_rows(top, bottom, out);
      continue;
    }
    // The terminal's own text moves as the model moved.
    const int height = bottom - top + 1;
    const int count = std::min(scroll.count, height);
    if (count < height) {
      shift_rows(top, bottom, count, out);
    } else {
      forget_rows(top, bottom);
    }
  }
  scrolls_.clear();
}

// A small terminal's view moves to where the cursor is. What each cell of
// the terminal shows stays; the places it stands for move with the view, and
// a view moved by a row moves the terminal's rows with it where that saves
// drawing them. Right after a clear every place looks alike.
void TerminalRenderer::follow_cursor(bool terminal_cleared, std::string& out) {
  const Viewport next = choose_viewport(columns(), rows(), terminal_columns_, terminal_rows_,
                                        cursor_row_, cursor_column_);
  if (next == view_) return;
  const Viewport before = view_;
  view_ = next;
  mark_all_rows();
  const int row_shift = next.first_row - before.first_row;
  const int column_shift = next.first_column - before.first_column;
  if (terminal_cleared || (row_shift == 0 && column_shift == 0)) return;
  const Grid<Place> was = places_;
  for (int row = 1; row <= rows(); ++row) {
    for (int column = 1; column <= columns(); ++column) {
      Place& place = places_.at(row, column);
      const int from_row = row - row_shift;
      const int from_column = column - column_shift;
      place.known = next.shows(row, column) && before.shows(from_row, from_column) &&
                    was.at(from_row, from_column).known;
      if (place.known) place.shown = was.at(from_row, from_column).shown;
    }
  }
  if (row_shift != 0 && column_shift == 0 && next.rows > 1 &&
      owns_rows(next.first_row, next.last_row())) {
    align_rows(next.first_row, next.last_row(), out);
  }
}

// Every cell of the rows is the program's, and nothing of the terminal lies
// beside them: moving the terminal's rows moves nothing the program must keep.
bool TerminalRenderer::owns_rows(int top, int bottom) const {
  if (terminal_columns_ > columns()) return false;
  for (int row = top; row <= bottom; ++row) {
    const std::span<const Place> places = places_.row(row);
    if (!std::all_of(places.begin(), places.end(), [](const Place& p) { return p.written; })) {
      return false;
    }
  }
  return true;
}

// Moves the terminal's rows by the shift that leaves the fewest visible
// cells to draw, which need not be the model's own: a screen cleared and
// drawn again a line lower than the terminal shows it goes down a line.
// The results screens are drawn a line off the screen before them: without
// this the worked example sends 4,417 bytes instead of 1,995 (make bench).
// Shifts farther than one line save nothing there.
void TerminalRenderer::align_rows(int top, int bottom, std::string& out) {
  constexpr int farthest_shift = 1;
  // About what moving the rows sends: margins, one or more line feeds or
  // reverse index, margins reset.
  constexpr int shift_cost = 16;
  const int reach = std::min(bottom - top, farthest_shift);
  // Visible model cells that terminal row `row + shift` already shows.
  const auto kept = [&](int shift) {
    int count = 0;
    for (int row = std::max(top, top - shift); row <= std::min(bottom, bottom - shift); ++row) {
      for (int column = view_.first_column; column <= view_.last_column(); ++column) {
        const Cell model = look_of(places_.at(row, column).model);
        if (is_blank(model.character)) continue;
        const Place& shown = places_.at(row + shift, column);
        if (shown.known && look_of(shown.shown) == model) ++count;
      }
    }
    return count;
  };
  const int unmoved = kept(0);
  int best_shift = 0;
  int best_gain = shift_cost;
  for (int shift = -reach; shift <= reach; ++shift) {
    if (shift == 0) continue;
    const int gain = kept(shift) - unmoved;
    if (gain > best_gain) {
      best_gain = gain;
      best_shift = shift;
    }
  }
  if (best_shift != 0) shift_rows(top, bottom, best_shift, out);
}

// Scrolls the terminal's rows top to bottom up by shift rows, or down for a
// negative shift: line feeds at the bottom margin, reverse index at the top.
void TerminalRenderer::shift_rows(int top, int bottom, int shift, std::string& out) {
  const int top_line = top - view_.first_row + 1;
  const int bottom_line = bottom - view_.first_row + 1;
  append_margins(out, top_line, bottom_line);
  position_known_ = true;  // setting the margins homes the cursor
  at_row_ = 1;
  at_column_ = 1;
  const auto count = static_cast<std::size_t>(std::abs(shift));
  if (shift > 0) {
    out += movement(bottom_line, 1);
    out.append(count, '\n');
  } else {
    out += movement(top_line, 1);
    for (std::size_t i = 0; i < count; ++i) out += reverse_index;
  }
  out += reset_margins;

  // The rows brought in are erased, in the pen's background where erasing
  // fills with it.
  mark_rows(top, bottom);
  const bool filled = traits_.back_colour_erase && pen_known_ && pen_.background >= 0;
  const Cell fill = filled ? erased_in(pen_.background) : Cell{};
  places_.shift_rows(top, bottom, shift, [filled, fill](Place& to, const Place* from) {
    to.shown = from ? from->shown : fill;
    to.known = from ? from->known : filled;
  });
}

// The model scrolled the whole band away; the terminal keeps showing it.
void TerminalRenderer::forget_rows(int top, int bottom) {
  places_.for_rows(top, bottom, [](Place& place) { place.known = false; });
  mark_rows(top, bottom);
}

// Only the marked rows of the view; afterwards every row of the view shows
// the model. Rows outside it keep their marks.
void TerminalRenderer::draw_changes(std::string& out) {
  const int columns = view_.last_column();
  // The erasable tail is worked out only at a blank cell where an erase
  // below would pay: every other cell lies before it.
  const bool tail_possible = traits_.back_colour_erase && view_.at_origin() &&
                             terminal_columns_ <= this->columns() && terminal_rows_ <= rows();
  const int tail_background =
      tail_possible ? background_of(cell(terminal_rows_, terminal_columns_).attribute) : 0;
  bool tail_known = false;
  Position tail{};
  for (int row = view_.first_row; row <= view_.last_row(); ++row) {
    RowMarks& marks = row_marks_[static_cast<std::size_t>(row - 1)];
    if (!marks.changed()) continue;
    const int first_column = std::max(view_.first_column, marks.first_changed);
    const int last_column = std::min(columns, marks.last_changed);
    marks.first_changed = 1;
    marks.last_changed = 0;
    for (int column = first_column; column <= last_column; ++column) {
      if (!needs_drawing(row, column)) continue;
      if (tail_possible && erasable(row, column, tail_background) &&
          erase_below_pays(row, column)) {
        if (!tail_known) tail = erasable_tail();
        tail_known = true;
        if (Position{row, column} >= tail) {
          erase_below(row, column, out);
          for (int below = row + 1; below <= view_.last_row(); ++below) {
            RowMarks& shown = row_marks_[static_cast<std::size_t>(below - 1)];
            shown.first_changed = 1;
            shown.last_changed = 0;
          }
          return;
        }
      }
      if (traits_.back_colour_erase && erase_to_end_pays(row, column, columns)) {
        erase_to_end(row, column, columns, out);
        break;
      }
      go_to_cell(row, column, out);
      draw_cell(row, column, out);
    }
  }
}

// Where the rest of the terminal, to its last row, is blank in one
// background, so that one erase below the cursor draws it: the first cell of
// that tail, or past the end when erasing cannot do it. Only when erasing
// fills with the background, and the terminal shows nothing but the model,
// written by the program, from its top-left.
TerminalRenderer::Position TerminalRenderer::erasable_tail() const {
  const Position none{rows() + 1, 1};
  if (!traits_.back_colour_erase || !view_.at_origin() || terminal_columns_ > columns() ||
      terminal_rows_ > rows()) {
    return none;
  }
  const int background = background_of(cell(terminal_rows_, terminal_columns_).attribute);
  for (int row = terminal_rows_; row >= 1; --row) {
    for (int column = terminal_columns_; column >= 1; --column) {
      if (!erasable(row, column, background)) {
        return column == terminal_columns_ ? Position{row + 1, 1} : Position{row, column + 1};
      }
    }
  }
  return Position{1, 1};
}

// Written by the program and blank in that background.
bool TerminalRenderer::erasable(int row, int column, int background) const {
  const Place& place = places_.at(row, column);
  return place.written && look_of(place.model) == erased_in(background);
}

// The erase pays when the tail holds more than a row's erase would reach.
// Only at the origin, where the cells of the rows below that are not marked
// show the model already.
bool TerminalRenderer::erase_below_pays(int row, int column) const {
  int to_draw = 0;
  for (int y = row; y <= terminal_rows_; ++y) {
    const RowMarks& marks = row_marks_[static_cast<std::size_t>(y - 1)];
    const int first = y == row ? column : marks.first_changed;
    const int last = y == row ? terminal_columns_ : std::min(terminal_columns_, marks.last_changed);
    for (int x = first; x <= last; ++x) {
      if (!shows_model(y, x)) ++to_draw;
    }
    if (y > row && to_draw >= 3) return true;
  }
  return false;
}

void TerminalRenderer::erase_below(int row, int column, std::string& out) {
  const Cell erased = erased_in(background_of(cell(row, column).attribute));
  go_to_cell(row, column, out);
  set_pen(erased, out);
  out += platform::erase_below;
  for (int y = row; y <= terminal_rows_; ++y) {
    for (int x = y == row ? column : 1; x <= terminal_columns_; ++x) show(y, x, erased);
  }
}

// Erasing the rest of the row costs three bytes; it pays when the rest is
// blank in one background and more than that needs drawing.
bool TerminalRenderer::erase_to_end_pays(int row, int column, int last_column) const {
  const int background = background_of(cell(row, column).attribute);
  int to_draw = 0;
  for (int x = column; x <= last_column; ++x) {
    const Place& place = places_.at(row, x);
    if (!place.written || look_of(place.model) != erased_in(background)) return false;
    if (!shows_model(row, x)) ++to_draw;
  }
  return to_draw >= 3;
}

void TerminalRenderer::erase_to_end(int row, int column, int last_column, std::string& out) {
  const Cell erased = erased_in(background_of(cell(row, column).attribute));
  go_to_cell(row, column, out);
  set_pen(erased, out);
  out += erase_to_end_of_row;
  for (int x = column; x <= last_column; ++x) show(row, x, erased);
}

void TerminalRenderer::go_to(int row, int column, std::string& out) {
  if (position_known_ && at_row_ == row && at_column_ == column) return;
  std::string move = movement(row, column);
  if (position_known_ && at_row_ == row && at_column_ < column && row <= view_.rows) {
    // Drawing the cells in between again can be shorter than moving over them.
    const int model_row = row + view_.first_row - 1;
    const int first_column = at_column_ + view_.first_column - 1;
    const int end_column = column + view_.first_column - 1;
    std::size_t cost = 0;
    bool through = true;
    for (int x = first_column; x < end_column && through; ++x) {
      const Cell& drawn = places_.at(model_row, x).model;
      through = shows_model(model_row, x) && pen_suits(drawn);
      cost += code_page_437_utf8(drawn.character).size();
    }
    if (through && cost <= move.size()) {
      for (int x = first_column; x < end_column; ++x) {
        out += code_page_437_utf8(cell(model_row, x).character);
      }
      at_column_ = column;
      return;
    }
  }
  out += move;
  position_known_ = true;
  at_row_ = row;
  at_column_ = column;
}

void TerminalRenderer::go_to_cell(int row, int column, std::string& out) {
  go_to(row - view_.first_row + 1, column - view_.first_column + 1, out);
}

void TerminalRenderer::draw_cell(int row, int column, std::string& out) {
  const Cell drawn = cell(row, column);
  set_pen(drawn, out);
  out += code_page_437_utf8(drawn.character);
  show(row, column, drawn);
  ++at_column_;
}

void TerminalRenderer::show(int row, int column, Cell shown) {
  Place& place = places_.at(row, column);
  place.shown = shown;
  place.known = true;
}

void TerminalRenderer::set_pen(const Cell& cell, std::string& out) {
  const int foreground = foreground_of(cell.attribute);
  const int background = background_of(cell.attribute);
  const bool blink = blinks(cell.attribute);
  const bool blank_glyph = is_blank(cell.character);

  std::string parameters;
  const auto add = [&parameters](int parameter) {
    if (!parameters.empty()) parameters.push_back(graphic_rendition::separator);
    append_number(parameters, parameter);
  };
  // The eight colours' base, or that of the 24-bit ones.
  const auto add_colour = [&](int base, int rgb_base, int colour) {
    if (traits_.true_colour) {
      const std::uint32_t rgb = pc_rgb[static_cast<std::size_t>(colour)];
      add(rgb_base);
      add(graphic_rendition::rgb);
      add(static_cast<int>(rgb >> 16));
      add(static_cast<int>((rgb >> 8) & 0xFF));
      add(static_cast<int>(rgb & 0xFF));
    } else {
      // Colours 8-15 are the bright ones.
      add((colour < 8 ? base : base + graphic_rendition::bright) + ansi_colour(colour & 7));
    }
  };

  if (!pen_known_) {
    add(graphic_rendition::reset);
    pen_ = Pen{};
    pen_known_ = true;
  }
  if (!blank_glyph && pen_.foreground != foreground) {
    add_colour(graphic_rendition::foreground, graphic_rendition::foreground_rgb, foreground);
    pen_.foreground = foreground;
  }
  if (pen_.background != background) {
    add_colour(graphic_rendition::background, graphic_rendition::background_rgb, background);
    pen_.background = background;
  }
  if (!blank_glyph && pen_.blink != blink) {
    add(blink ? graphic_rendition::blink : graphic_rendition::no_blink);
    pen_.blink = blink;
  }
  if (parameters.empty()) return;
  append_graphic_rendition(out, parameters);
}

void TerminalRenderer::place_visible_cursor(std::string& out) {
  if (shown_style_ != want_style_) {
    append_cursor_style(out, want_style_);
    shown_style_ = want_style_;
  }
  if (placed_) {
    const int row = std::clamp(cursor_row_, view_.first_row, view_.last_row());
    const int column = std::clamp(cursor_column_, view_.first_column, view_.last_column());
    go_to_cell(row, column, out);
  }
  if (shown_visible_ != 1) {
    out += show_cursor;
    shown_visible_ = 1;
  }
}

// Drawn once the program draws, until the program ends.
void TerminalRenderer::draw_notice(std::string& out) {
  if (view_.notice_row == 0 || notice_shown_ || leaving_ || !anything_written_) return;
  go_to(view_.notice_row, 1, out);
  for (const char c :
       size_notice(columns(), rows(), terminal_columns_, terminal_rows_, view_.columns)) {
    const Cell drawn{static_cast<std::uint8_t>(c), notice_attribute};
    set_pen(drawn, out);
    out += code_page_437_utf8(drawn.character);
    ++at_column_;
  }
  notice_shown_ = true;
}

// With the attributes reset: the row is left blank in the terminal's own
// colours.
void TerminalRenderer::remove_notice(std::string& out) {
  if (!notice_shown_) return;
  go_to(view_.notice_row, 1, out);
  out += erase_to_end_of_row;
  notice_shown_ = false;
}

std::string TerminalRenderer::horizontal(int from, int to) const {
  if (from == to) return {};
  if (to == 1) return "\r";
  if (to > from) return cursor_move(to - from, CursorMove::right);
  std::string back = cursor_move(from - to, CursorMove::left);
  std::string again = "\r";
  again += cursor_move(to - 1, CursorMove::right);
  return again.size() < back.size() ? again : back;
}

// The shortest way from where the cursor is to (row, column). Line feeds move
// down only while the margins are the whole screen and the cursor is above
// the target, so they never scroll. After the last column the cursor waits to
// wrap, and only a carriage return or an absolute move is certain.
std::string TerminalRenderer::movement(int row, int column) const {
  std::string best = cursor_position(row, column);
  if (!position_known_) return best;
  const bool wrap_pending = at_column_ > terminal_columns_;
  // A vertical part, then a horizontal one.
  const auto consider = [&best](std::string candidate, const std::string& then) {
    if (candidate.size() + then.size() >= best.size()) return;
    candidate += then;
    best = std::move(candidate);
  };
  if (row == at_row_) {
    consider(wrap_pending ? "\r" : "",
             wrap_pending ? horizontal(1, column) : horizontal(at_column_, column));
  } else if (row > at_row_) {
    const auto lines = static_cast<std::size_t>(row - at_row_);
    if (2 * lines < best.size()) {
      std::string down;
      for (std::size_t i = 0; i < lines; ++i) down += "\r\n";
      consider(down, horizontal(1, column));
    }
    if (!wrap_pending)
      consider(cursor_move(row - at_row_, CursorMove::down), horizontal(at_column_, column));
  } else if (!wrap_pending) {
    consider(cursor_move(at_row_ - row, CursorMove::up), horizontal(at_column_, column));
  }
  return best;
}

void TerminalRenderer::leave_bytes(std::string& out) const {
  out += reset_attributes;
  append_cursor_style(out, CursorStyle::terminal_own);
  out += show_cursor;
  if (const int row = notice_row(); row > 0) {
    append_row_start(out, row);
    out += erase_to_end_of_row;
  }
  if (const int row = lowest_row_in_use(); row > 0) {
    append_row_start(out, row);
    out += "\r\n";
  }
}

// A row's use is counted again only once it changed.
int TerminalRenderer::lowest_row_in_use() const {
  for (int row = view_.last_row(); row >= view_.first_row; --row) {
    const int line = row - view_.first_row + 1;
    if (placed_ && cursor_row_ == row) return line;
    RowMarks& marks = row_marks_[static_cast<std::size_t>(row - 1)];
    if (marks.to_count) {
      bool used = false;
      for (int column = view_.first_column; column <= view_.last_column() && !used; ++column) {
        const Place& place = places_.at(row, column);
        used = place.written && !is_blank(place.model.character);
      }
      marks.in_use = used;
      marks.to_count = false;
    }
    if (marks.in_use) return line;
  }
  return 0;
}

}  // namespace vortano::platform
