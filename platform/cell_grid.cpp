#include "platform/cell_grid.h"

#include <algorithm>

#include "platform/control_codes.h"

namespace vortano::platform {

void CellGrid::write(int row, int column, std::span<const Cell> cells) {
  if (row < 1 || row > rows() || column < 1 || column > columns()) return;
  const auto room = static_cast<std::size_t>(columns() - column + 1);
  std::copy_n(cells.begin(), std::min(room, cells.size()), &at(row, column));
}

void CellGrid::scroll_up(int top, int bottom, std::uint8_t attribute) {
  const Cell blank{space, attribute};
  shift_rows(top, bottom, 1, [blank](Cell& to, const Cell* from) { to = from ? *from : blank; });
}

// One row filled, then copied into the others: GCC fills a long run of
// two-byte cells one cell at a time, and the batch of make bench (100,000
// repeat passes, each clearing the screen) takes 15 % more processor time
// that way, 0.33 s against 0.28 s.
void CellGrid::blank(int top, int bottom, std::uint8_t attribute) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows());
  if (top > bottom) return;
  const std::span<Cell> first = row(top);
  std::fill(first.begin(), first.end(), Cell{space, attribute});
  for (int other = top + 1; other <= bottom; ++other) {
    std::copy(first.begin(), first.end(), row(other).begin());
  }
}

}  // namespace vortano::platform
