/*
 * Hands each write, scroll and blank on to grid_ unchanged, so row and column limits are whatever
 * CellGrid applies.
 */
#include "platform/unseen_display.h"

namespace vortano::platform {

UnseenDisplay::UnseenDisplay(DisplayStart start)
    : start_(start), grid_(start.columns, start.rows) {}

void UnseenDisplay::set_text_mode(int columns, int rows) {
  // Replaces the whole grid, so the old cells are gone; start_ keeps the first geometry.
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

}  // namespace vortano::platform
