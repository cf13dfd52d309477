// A text display kept in memory only: for tests, and for runs in which
// neither standard stream is a terminal.
#pragma once

#include "platform/cell_grid.h"
#include "platform/text_display.h"

namespace vortano::platform {

// Writes land in the grid at once, so cell() sees them without waiting for update(), which only
// counts its calls here.
class MemoryDisplay final : public TextDisplay {
 public:
  explicit MemoryDisplay(DisplayStart start = {});

  // Gives the state passed to the constructor, whatever has been drawn or moved since.
  DisplayStart read_start() override { return start_; }
  void set_text_mode(int columns, int rows) override;
  void write_cells(int row, int column, std::span<const Cell> cells) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void blank_rows(int top, int bottom, std::uint8_t attribute) override;
  void place_cursor(int row, int column) override;
  void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
  void restore_start_cursor() override;
  void bell() override { ++bells_; }
  void update() override { ++updates_; }
  Cell cell(int row, int column) const override { return grid_.at(row, column); }

  // The reference stays good across set_text_mode(), which assigns to the same member, but then
  // shows the new grid.
  const CellGrid& grid() const { return grid_; }
  std::string row_text(int row) const { return grid_.row_text(row); }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  // Stays true once set; a later place_cursor() does not clear it.
  bool cursor_restored() const { return cursor_restored_; }
  int bells() const { return bells_; }
  int mode_sets() const { return mode_sets_; }
  int updates() const { return updates_; }
  int scrolls() const { return scrolls_; }

 private:
  DisplayStart start_;
  CellGrid grid_;
  // Begins at the start state's position, then holds what place_cursor() was last given, unchanged
  // by scrolling.
  int cursor_row_;
  int cursor_column_;
  CursorShape cursor_shape_ = CursorShape::underline;
  bool cursor_restored_ = false;
  int bells_ = 0;
  // Building the first grid in the constructor is not counted, so this is 1 after the first
  // set_text_mode().
  int mode_sets_ = 0;
  int updates_ = 0;
  int scrolls_ = 0;
};

}  // namespace vortano::platform
