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

void CellGrid::blank(int top, int bottom, std::uint8_t attribute) {
  const Cell blank{space, attribute};
  for_rows(top, bottom, [blank](Cell& cell) { cell = blank; });
}

std::string CellGrid::row_text(int row) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(columns()));
  for (const Cell& cell : this->row(row)) text.push_back(static_cast<char>(cell.character));
  return text;
}

}  // namespace vortano::platform
