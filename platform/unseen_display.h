// The display of a run whose screen no terminal shows (both standard streams
// redirected): the screen is kept in memory, where the console reads its
// cells back, and nothing is drawn; no cursor is shown, so none is kept.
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
  void place_cursor(int, int) override {}
  void set_cursor_shape(CursorShape) override {}
  void restore_start_cursor() override {}
  void bell() override {}
  void update() override {}
  Cell cell(int row, int column) const override { return grid_.at(row, column); }

 private:
  DisplayStart start_;
  CellGrid grid_;
};

}  // namespace vortano::platform
