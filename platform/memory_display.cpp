/*
 * Applies display operations directly to a cell grid in memory and counts mode sets and scrolls
 * for later inspection.
 */
#include "platform/memory_display.h"

namespace vortano::platform {

MemoryDisplay::MemoryDisplay(DisplayStart start)
    : start_(start),
      grid_(start.columns, start.rows),
      cursor_row_(start.cursor_row),
      cursor_column_(start.cursor_column) {}

void MemoryDisplay::set_text_mode(int columns, int rows) {
  ++mode_sets_;
  // The new grid replaces the old one whole, so no earlier cell survives; cursor position and
  // shape stay as they were.
  grid_ = CellGrid(columns, rows);
}

void MemoryDisplay::write_cells(int row, int column, std::span<const Cell> cells) {
  grid_.write(row, column, cells);
}

void MemoryDisplay::scroll_up(int top, int bottom, std::uint8_t attribute) {
  ++scrolls_;
  grid_.scroll_up(top, bottom, attribute);
}

void MemoryDisplay::blank_rows(int top, int bottom, std::uint8_t attribute) {
  grid_.blank(top, bottom, attribute);
}

void MemoryDisplay::place_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void MemoryDisplay::restore_start_cursor() {
  // The stored row and column keep their last placed values; only this flag and the shape change.
  cursor_restored_ = true;
  cursor_shape_ = CursorShape::underline;
}

}  // namespace vortano::platform
