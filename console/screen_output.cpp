// The console's character output, line end, scrolling, cursor and bell, and
// the function-key line: what line input draws with.
#include <algorithm>
#include <array>

#include "console/console.h"

namespace vortano {

namespace {

constexpr std::uint8_t blank = 32;
constexpr int key_line_fields = 10;
constexpr int key_line_field_width = 8;

}  // namespace

Console::Console(platform::TextDisplay& display, platform::OsServices& os)
    : display_(display), os_(os) {}

void Console::set_redirection(bool console_input_redirected, bool console_output_redirected) {
  input_redirected_ = console_input_redirected;
  output_redirected_ = console_output_redirected;
}

// Called before each drawing step here, so a pending text mode is set before the first cell is
// written. While console_active is set, further calls return at once.
void Console::activate() {
  if (state_.console_active) return;
  state_.console_active = true;
  if (state_.mode_switched) display_.set_text_mode(state_.screen_columns, state_.screen_rows);
  if (state_.scroll_on_activate) scroll_window();
  display_.load_palette();
  display_.set_cursor_shape(CursorShape::hidden);
}

void Console::clear_screen() {
  activate();
  display_.blank_rows(state_.window_top, state_.window_bottom, state_.text_attribute);
  // The rows blanked above end at window_bottom, so the last screen row is dealt with on its own.
  if (key_line_shown_) {
    draw_key_line();
  } else {
    display_.blank_rows(state_.screen_rows, state_.screen_rows, state_.text_attribute);
  }
  state_.cursor_row = state_.window_top;
  state_.cursor_column = 1;
}

void Console::print_text(std::string_view text) {
  make_room(text.size());
  for (char c : text) put_char(static_cast<std::uint8_t>(c));
}

void Console::print_text_line(std::string_view text) {
  print_text(text);
  next_line();
}

// Goes by output_redirected_ alone, not by output_to_stream(): with redirected output the bell is
// a byte on stdout even while the editing echo draws on the screen.
void Console::beep() {
  if (output_redirected_) {
    os_.write_stdout("\x07");
  } else {
    display_.bell();
  }
}

bool Console::output_to_stream() const {
  return output_redirected_ && !editing_echo_;
}

// With both streams redirected, characters of the editing echo go nowhere; with only the output
// redirected, that echo still reaches the screen.
void Console::put_char(std::uint8_t c) {
  if (output_to_stream()) {
    stream_byte(c);
  } else if (!output_redirected_ || !input_redirected_) {
    screen_char(c);
  }
}

void Console::next_line() {
  put_char(13);
}

void Console::stream_byte(std::uint8_t c) {
  // Either byte alone is a full line end, so a 13 followed by a 10 gives two.
  if (c == 13 || c == 10) {
    os_.write_stdout("\r\n");
    state_.stream_column = 1;
    return;
  }
  if (c == 0) return;
  const char byte = static_cast<char>(c);
  os_.write_stdout(std::string_view(&byte, 1));
  // On to the next tab stop: column 1 gives 9, column 10 gives 17.
  if (c == 9) {
    state_.stream_column = static_cast<std::uint8_t>(((state_.stream_column - 1) / 8 + 1) * 8 + 1);
  } else if (c == 11 || c == 12) {
    state_.stream_column = 1;
  } else if (state_.stream_column < 255) {
    ++state_.stream_column;
  }
}

// Leaves the scrolling to the caller, since on the window's bottom row the cursor stays where it
// is. From the last screen row it first returns to the window's bottom: with the window ending at
// 24 of 25 rows, 25 becomes 24 and 10 becomes 11.
void Console::advance_row() {
  state_.cursor_column = 1;
  if (state_.cursor_row == state_.screen_rows) state_.cursor_row = state_.window_bottom;
  if (state_.cursor_row != state_.window_bottom) ++state_.cursor_row;
}

void Console::scroll_window() {
  display_.scroll_up(state_.window_top, state_.window_bottom, state_.text_attribute);
}

void Console::screen_char(std::uint8_t c) {
  activate();
  ConsoleState& s = state_;
  // Both are taken before the cursor moves: a line end that arrives on the bottom row must not
  // scroll, only one that starts there.
  const bool top = s.cursor_row == s.window_top;
  const bool bottom = s.cursor_row >= s.window_bottom;
  switch (c) {
    case 7:
      beep();
      return;
    case 9:
      // Writes at least one blank, so a cursor already on a tab stop goes to the next: column 9
      // ends at 17.
      do {
        screen_char(blank);
      } while ((s.cursor_column - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      advance_row();
      if (bottom) scroll_window();
      return;
    case 11:
      s.cursor_row = s.window_top;
      s.cursor_column = 1;
      return;
    case 12:
      clear_screen();
      return;
    case 28:
      // Steps over the right edge to the next row, but stays put at the end of the window's bottom
      // row; 29 mirrors this at the window's top left.
      if (s.cursor_column < s.screen_columns) {
        ++s.cursor_column;
      } else if (!bottom) {
        ++s.cursor_row;
        s.cursor_column = 1;
      }
      return;
    case 29:
      if (s.cursor_column > 1) {
        --s.cursor_column;
      } else if (!top) {
        --s.cursor_row;
        s.cursor_column = s.screen_columns;
      }
      return;
    case 30:
      if (!top) --s.cursor_row;
      return;
    case 31:
      if (!bottom) ++s.cursor_row;
      return;
    default:
      break;
  }
  // The wrap is put off until another character comes. On 80 columns, writing the last one leaves
  // the cursor at column 81, so a full bottom row does not scroll yet and a line end after it
  // moves down one row, not two.
  if (s.cursor_column > s.screen_columns) {
    const bool scroll = s.cursor_row >= s.window_bottom;
    advance_row();
    if (scroll) scroll_window();
  }
  const platform::Cell cell{c, s.text_attribute};
  display_.write_cells(s.cursor_row, s.cursor_column, std::span(&cell, 1));
  ++s.cursor_column;
}

// Starts a new line when the text would not fit in the rest of the current one: with 75 of 80
// columns used, 5 characters stay and 6 move. At column 1 nothing is done, so longer text just
// wraps.
void Console::make_room(std::size_t length) {
  const int used = output_to_stream() ? state_.stream_column - 1 : state_.cursor_column - 1;
  const int columns = state_.screen_columns;
  // The stream column can pass the screen width; without the check on used, the negative
  // difference would turn into a huge unsigned room.
  const bool fits =
      length < 256 && used <= columns && static_cast<std::size_t>(columns - used) >= length;
  if (!fits && used != 0) next_line();
}

void Console::set_cursor(int row, int column) {
  activate();
  state_.cursor_row = static_cast<std::uint8_t>(row);
  state_.cursor_column = static_cast<std::uint8_t>(column);
  if (state_.cursor_shape != CursorShape::hidden) display_.place_cursor(row, column);
}

void Console::set_cursor_shape(CursorShape shape) {
  state_.cursor_shape = shape;
  if (shape != CursorShape::hidden) {
    // A put-off wrap leaves the column one past the edge, where no cursor can be placed.
    const int column = std::min<int>(state_.cursor_column, state_.screen_columns);
    display_.place_cursor(state_.cursor_row, column);
  }
  display_.set_cursor_shape(shape);
}

void Console::toggle_key_line() {
  key_line_shown_ = !key_line_shown_;
  draw_key_line();
}

// Ten fields of eight columns: the key's number, the text assigned to the
// key (never any) and a blank.
void Console::draw_key_line() {
  activate();
  const int row = state_.screen_rows;
  if (!key_line_shown_) {
    display_.blank_rows(row, row, state_.text_attribute);
    return;
  }
  std::array<platform::Cell, key_line_fields * key_line_field_width> cells;
  cells.fill(platform::Cell{blank, state_.text_attribute});
  for (int key = 1; key <= key_line_fields; ++key) {
    // Key 10 starts at cell 72 and is the one number that takes two cells.
    const auto start = static_cast<std::size_t>((key - 1) * key_line_field_width);
    if (key < 10) {
      cells[start].character = static_cast<std::uint8_t>('0' + key);
    } else {
      cells[start].character = '1';
      cells[start + 1].character = '0';
    }
  }
  display_.write_cells(row, 1, cells);
}

void Console::update_display() {
  display_.update();
  os_.flush_stdout();
}

}  // namespace vortano
