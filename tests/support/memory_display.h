// A display kept in memory for tests: the unseen display, with the cursor
// as the console last placed and shaped it, and a count of what the console
// asked of it.
#pragma once

#include <string>

#include "platform/cell_grid.h"
#include "platform/unseen_display.h"

namespace vortano::platform {

class MemoryDisplay final : public UnseenDisplay {
 public:
  explicit MemoryDisplay(DisplayStart start = {});

  void set_text_mode(int columns, int rows) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void place_cursor(int row, int column) override;
  void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
  void restore_start_cursor() override;
  void bell() override { ++bells_; }
  void update() override { ++updates_; }

  // The screen as the console's cells read it back.
  CellGrid grid() const;
  std::string row_text(int row) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

  bool cursor_restored() const { return cursor_restored_; }
  int bells() const { return bells_; }
  int mode_sets() const { return mode_sets_; }
  int updates() const { return updates_; }
  int scrolls() const { return scrolls_; }

 private:
  int columns_;
  int rows_;
  int cursor_row_;
  int cursor_column_;
  CursorShape cursor_shape_ = CursorShape::underline;
  bool cursor_restored_ = false;
  int bells_ = 0;
  int mode_sets_ = 0;
  int updates_ = 0;
  int scrolls_ = 0;
};

}  // namespace vortano::platform
