// The characters of a row of cells as bytes, for comparing a screen with
// the text it should show.
#pragma once

#include <string>

#include "platform/cell_grid.h"

namespace vortano::platform {

inline std::string row_text(const CellGrid& grid, int row) {
  std::string text;
  for (const Cell& cell : grid.row(row)) text.push_back(static_cast<char>(cell.character));
  return text;
}

}  // namespace vortano::platform
