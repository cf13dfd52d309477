#include "platform/cell_grid.h"

#include <algorithm>

#include "platform/control_codes.h"

namespace vortano::platform {

CellGrid::CellGrid(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

std::span<const Cell> CellGrid::row(int row) const {
  return std::span<const Cell>(cells_).subspan(index(row, 1), static_cast<std::size_t>(columns_));
}

void CellGrid::write(int row, int column, std::span<const Cell> cells) {
  if (!valid_row(row) || column < 1 || column > columns_) return;
  const auto room = static_cast<std::size_t>(columns_ - column + 1);
  const auto count = std::min(room, cells.size());
  std::copy_n(cells.begin(), count,
              cells_.begin() + static_cast<std::ptrdiff_t>(index(row, column)));
}

void CellGrid::scroll_up(int top, int bottom, std::uint8_t attribute) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom) return;
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
  auto last = cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom, 1)) + width;
  std::copy(first + width, last, first);
  std::fill(last - width, last, Cell{space, attribute});
}

void CellGrid::blank(int top, int bottom, std::uint8_t attribute) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom) return;
  // One row filled, then copied: GCC fills a long run of two-byte cells
  // through the stack, several times slower than copying.
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
  const auto last = cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom, 1)) + width;
  std::fill(first, first + width, Cell{space, attribute});
  for (auto row = first + width; row != last; row += width) std::copy(first, first + width, row);
}

std::string CellGrid::row_text(int row) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(columns_));
  for (const Cell& cell : this->row(row)) text.push_back(static_cast<char>(cell.character));
  return text;
}

}  // namespace vortano::platform
