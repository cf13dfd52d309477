#include "platform/unseen_display.h"

namespace vortano::platform {

UnseenDisplay::UnseenDisplay(DisplayStart start)
    : start_(start),
      grid_(start.columns, start.rows),
      cursor_row_(start.cursor_row),
      cursor_column_(start.cursor_column) {}

void UnseenDisplay::set_text_mode(int columns, int rows) {
  grid_ = CellGrid(columns, rows);
}

void UnseenDisplay::write_cells(int row, int column, std::span<const Cell> cells) {
  grid_.write(row, column, cells);
}

void UnseenDisplay::scroll_up(int top, int bottom, std::uint8_t attribute) {
  grid_.scroll_up(top, bottom, attribute);
}

void UnseenDisplay::blank_rows(int top, int bottom, std::uint8_t attribute) {
  grid_.blank(top, bottom, attribute);
}

void UnseenDisplay::place_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

}  // namespace vortano::platform
