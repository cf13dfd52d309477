// The cell store behind every text display: rows x columns cells, addressed
// from 1, with the band operations the console needs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/text_display.h"

namespace vortano::platform {

class CellGrid {
 public:
  CellGrid(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  std::span<const Cell> row(int row) const;

  void write(int row, int column, std::span<const Cell> cells);
  void scroll_up(int top, int bottom, std::uint8_t attribute);
  void blank(int top, int bottom, std::uint8_t attribute);

  // The characters of one row, as bytes; for tests and diagnostics.
  std::string row_text(int row) const;

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }
  bool valid_row(int row) const { return row >= 1 && row <= rows_; }

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
};

}  // namespace vortano::platform
