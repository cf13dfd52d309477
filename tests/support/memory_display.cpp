/*
 * Records what the console asks for, passing mode sets and scrolls on to UnseenDisplay as well, so
 * that grid() can copy the screen out through the inherited cell(); row_text() makes such a copy
 * for each call and reads one row of it.
 */
#include "tests/support/memory_display.h"

#include "tests/support/grid_text.h"

namespace vortano::platform {

MemoryDisplay::MemoryDisplay(DisplayStart start)
    : UnseenDisplay(start),
      columns_(start.columns),
      rows_(start.rows),
      cursor_row_(start.cursor_row),
      cursor_column_(start.cursor_column) {}

void MemoryDisplay::set_text_mode(int columns, int rows) {
  ++mode_sets_;
  // grid() sizes its copy and bounds its loops by these two, so they must change together with the
  // base's mode.
  columns_ = columns;
  rows_ = rows;
  UnseenDisplay::set_text_mode(columns, rows);
}

void MemoryDisplay::scroll_up(int top, int bottom, std::uint8_t attribute) {
  ++scrolls_;
  UnseenDisplay::scroll_up(top, bottom, attribute);
}

void MemoryDisplay::place_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void MemoryDisplay::restore_start_cursor() {
  cursor_restored_ = true;
  cursor_shape_ = CursorShape::underline;
}

CellGrid MemoryDisplay::grid() const {
  CellGrid grid(columns_, rows_);
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) grid.at(row, column) = cell(row, column);
  }
  return grid;
}

std::string MemoryDisplay::row_text(int row) const {
  return platform::row_text(grid(), row);
}

}  // namespace vortano::platform
