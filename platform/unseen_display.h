// The display of a run whose screen no terminal shows (both standard streams
// redirected): the screen is kept in memory, where the console reads its
// cells back, and nothing is drawn.
#pragma once

#include "platform/cell_grid.h"
#include "platform/text_display.h"

namespace vortano::platform {

class UnseenDisplay : public TextDisplay {
 public:
  explicit UnseenDisplay(DisplayStart start = {});

  DisplayStart read_start() override { return start_; }
  void set_text_mode(int columns, int rows) override;
  void write_cells(int row, int column, std::span<const Cell> cells) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void blank_rows(int top, int bottom, std::uint8_t attribute) override;
  void place_cursor(int row, int column) override;
  void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
  void restore_start_cursor() override { cursor_shape_ = CursorShape::underline; }
  void bell() override {}
  void update() override {}
  Cell cell(int row, int column) const override { return grid_.at(row, column); }

  const CellGrid& grid() const { return grid_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

 private:
  DisplayStart start_;
  CellGrid grid_;
  int cursor_row_;
  int cursor_column_;
  CursorShape cursor_shape_ = CursorShape::underline;
};

}  // namespace vortano::platform
