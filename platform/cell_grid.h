// The cell store behind every text display: rows x columns cells, addressed
// from 1, with the band operations the console needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/text_display.h"

namespace vortano::platform {

// Rows x columns of T, addressed from 1.
template <typename T>
class Grid {
 public:
  Grid(int columns, int rows)
      : columns_(columns),
        rows_(rows),
        items_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  const T& at(int row, int column) const { return items_[index(row, column)]; }
  T& at(int row, int column) { return items_[index(row, column)]; }
  std::span<const T> row(int row) const { return {&at(row, 1), width()}; }
  std::span<T> row(int row) { return {&at(row, 1), width()}; }
  std::span<T> items() { return items_; }

  // Each row of the band top..bottom (clipped to the grid) takes the row
  // `shift` rows below it, or above it for a negative shift: move(to, from)
  // for each cell, with from null where that row lies outside the band.
  template <typename Move>
  void shift_rows(int top, int bottom, int shift, Move move) {
    top = std::max(top, 1);
    bottom = std::min(bottom, rows_);
    const auto take = [&](int to, int from) {
      T* target = &at(to, 1);
      const T* source = from >= top && from <= bottom ? &at(from, 1) : nullptr;
      for (std::size_t i = 0; i < width(); ++i) move(target[i], source ? &source[i] : nullptr);
    };
    if (shift >= 0) {
      for (int row = top; row <= bottom; ++row) take(row, row + shift);
    } else {
      for (int row = bottom; row >= top; --row) take(row, row + shift);
    }
  }

  // visit(item) for every item of the rows top..bottom (clipped to the grid).
  template <typename Visit>
  void for_rows(int top, int bottom, Visit visit) {
    top = std::max(top, 1);
    bottom = std::min(bottom, rows_);
    if (top > bottom) return;
    std::for_each(&at(top, 1), &at(bottom, 1) + width(), visit);
  }

 private:
  std::size_t width() const { return static_cast<std::size_t>(columns_); }
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * width() + static_cast<std::size_t>(column - 1);
  }

  int columns_;
  int rows_;
  std::vector<T> items_;
};

class CellGrid : public Grid<Cell> {
 public:
  using Grid::Grid;

  void write(int row, int column, std::span<const Cell> cells);
  void scroll_up(int top, int bottom, std::uint8_t attribute);
  void blank(int top, int bottom, std::uint8_t attribute);
};

}  // namespace vortano::platform
