#include <algorithm>

#include "console/console.h"

namespace vortano {

Console::Console(platform::TextDisplay& display, platform::OsServices& os)
    : display_(display), os_(os) {}

void Console::set_redirection(bool console_input_redirected, bool console_output_redirected) {
  input_redirected_ = console_input_redirected;
  output_redirected_ = console_output_redirected;
}

void Console::prepare_console() {
  const platform::DisplayStart start = display_.read_start();
  const bool usable_width = start.columns == 80 || start.columns == 40;
  const bool usable_rows = start.rows == 25 || start.rows == 43 || start.rows == 50;
  if (start.text_mode_usable && usable_width && usable_rows) {
    state_.screen_columns = static_cast<std::uint8_t>(start.columns);
    state_.screen_rows = static_cast<std::uint8_t>(start.rows);
  } else {
    state_.screen_columns = start.columns == 40 ? 40 : 80;
    state_.screen_rows = 25;
    state_.mode_switched = true;
  }
  state_.window_top = 1;
  state_.window_bottom = static_cast<std::uint8_t>(state_.screen_rows - 1);
  state_.foreground = 7;
  state_.background = 0;
  state_.text_attribute = 7;
  state_.stream_column = 1;
  if (state_.mode_switched) {
    state_.cursor_row = 1;
    state_.cursor_column = 1;
  } else {
    state_.cursor_row = static_cast<std::uint8_t>(start.cursor_row);
    state_.cursor_column = static_cast<std::uint8_t>(start.cursor_column);
  }
  if (state_.cursor_row == state_.screen_rows) {
    state_.cursor_row = state_.window_bottom;
    state_.scroll_on_activate = true;
  }
  state_.start_cursor_shape = start.cursor_shape;
  if (start.cursor_shape.first > start.cursor_shape.last) state_.start_cursor_shape = {7, 7};
}

void Console::activate() {
  if (state_.console_active) return;
  state_.console_active = true;
  if (state_.mode_switched) display_.set_text_mode(state_.screen_columns, state_.screen_rows);
  if (state_.scroll_on_activate) scroll_window();
  display_.load_palette();
  state_.cursor_shape = CursorShape::hidden;
  display_.set_cursor_shape(CursorShape::hidden);
}

void Console::restore_console() {
  display_.load_palette();
  if (key_line_shown_) {
    display_.blank_rows(state_.screen_rows, state_.screen_rows, state_.text_attribute);
    key_line_shown_ = false;
  }
  display_.place_cursor(state_.cursor_row,
                        std::min<int>(state_.cursor_column, state_.screen_columns));
  display_.restore_start_cursor(state_.start_cursor_shape);
}

void Console::put_char(std::uint8_t c) {
  if (output_redirected_) {
    if (editing_echo_) {
      if (!input_redirected_) screen_char(c);
      return;
    }
    stream_byte(c);
    return;
  }
  screen_char(c);
}

void Console::stream_byte(std::uint8_t c) {
  if (c == 13 || c == 10) {
    os_.write_stdout("\r\n");
    state_.stream_column = 1;
    return;
  }
  if (c == 0) return;
  const char byte = static_cast<char>(c);
  os_.write_stdout(std::string_view(&byte, 1));
  if (c == 9) {
    state_.stream_column = static_cast<std::uint8_t>(((state_.stream_column - 1) / 8 + 1) * 8 + 1);
  } else if (c == 11 || c == 12) {
    state_.stream_column = 1;
  } else {
    ++state_.stream_column;
  }
}

void Console::screen_char(std::uint8_t c) {
  activate();
  switch (c) {
    case 7:
      beep();
      return;
    case 9:
      do {
        screen_char(32);
      } while ((state_.cursor_column - 1) % 8 != 0);
      return;
    case 10:
    case 13: {
      const bool at_bottom =
          state_.cursor_row == state_.window_bottom || state_.cursor_row == state_.screen_rows;
      advance_row();
      if (at_bottom) scroll_window();
      return;
    }
    default:
      break;
  }
  if (state_.cursor_column == state_.screen_columns + 1) screen_char(13);
  const platform::Cell cell{c, state_.text_attribute};
  display_.write_cells(state_.cursor_row, state_.cursor_column, std::span(&cell, 1));
  ++state_.cursor_column;
}

void Console::next_line() {
  put_char(13);
}

void Console::advance_row() {
  state_.cursor_column = 1;
  if (state_.cursor_row == state_.screen_rows) state_.cursor_row = state_.window_bottom;
  if (state_.cursor_row != state_.window_bottom) ++state_.cursor_row;
}

void Console::scroll_window() {
  display_.scroll_up(state_.window_top, state_.window_bottom, state_.text_attribute);
}

void Console::set_cursor(int row, int column) {
  activate();
  state_.cursor_row = static_cast<std::uint8_t>(row);
  state_.cursor_column = static_cast<std::uint8_t>(column);
  if (state_.cursor_shape != CursorShape::hidden) display_.place_cursor(row, column);
}

void Console::set_cursor_shape(CursorShape shape) {
  activate();
  state_.cursor_shape = shape;
  display_.place_cursor(state_.cursor_row, state_.cursor_column);
  display_.set_cursor_shape(shape);
}

void Console::beep() {
  display_.bell();
}

void Console::write_system_output(std::string_view bytes) {
  auto screen_line_break = [this] {
    const bool at_bottom =
        state_.cursor_row == state_.window_bottom || state_.cursor_row == state_.screen_rows;
    advance_row();
    if (at_bottom) scroll_window();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    const bool line_break = c == 13 && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (output_redirected_) {
      os_.write_stdout(bytes.substr(i, line_break ? 2 : 1));
      if (line_break) advance_row();
    } else if (line_break) {
      activate();
      screen_line_break();
    } else {
      activate();
      if (state_.cursor_column == state_.screen_columns + 1) screen_line_break();
      platform::Cell cell = display_.cell(state_.cursor_row, state_.cursor_column);
      cell.character = c;
      display_.write_cells(state_.cursor_row, state_.cursor_column, std::span(&cell, 1));
      ++state_.cursor_column;
    }
    if (line_break) ++i;
  }
}

void Console::update_display() {
  display_.update();
  os_.flush_stdout();
}

}  // namespace vortano
