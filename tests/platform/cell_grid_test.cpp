/*
 * Checks that writing to the grid and scrolling it change only the cells they should, with rows
 * and columns counted from 1 and blanks taking the attribute given.
 */
#include "platform/cell_grid.h"

#include <gtest/gtest.h>

#include "tests/support/grid_text.h"

namespace vortano::platform {
namespace {

TEST(CellGrid, WriteIsClippedAtTheLastColumn) {
  CellGrid grid(5, 2);
  const Cell run[] = {{'a', 1}, {'b', 2}, {'c', 3}};
  // Columns 4 and 5 take a and b; c is dropped and does not wrap to row 2.
  grid.write(1, 4, run);
  EXPECT_EQ(row_text(grid, 1), "   ab");
  EXPECT_EQ(grid.at(1, 5), (Cell{'b', 2}));
  EXPECT_EQ(row_text(grid, 2), "     ");
}

TEST(CellGrid, ScrollMovesTheBandAndBlanksItsBottomRow) {
  CellGrid grid(3, 4);
  for (int row = 1; row <= 4; ++row) {
    const Cell run[] = {{static_cast<std::uint8_t>('0' + row), 7}};
    grid.write(row, 1, run);
  }
  grid.scroll_up(1, 3, 0x12);
  EXPECT_EQ(row_text(grid, 1), "2  ");
  EXPECT_EQ(row_text(grid, 2), "3  ");
  EXPECT_EQ(row_text(grid, 3), "   ");
  EXPECT_EQ(grid.at(3, 1).attribute, 0x12);
  EXPECT_EQ(row_text(grid, 4), "4  ");  // outside the band
}

TEST(CellGrid, ScrollOfOneRowOnlyBlanksIt) {
  CellGrid grid(2, 2);
  const Cell run[] = {{'x', 7}, {'y', 7}};
  grid.write(2, 1, run);
  // With top and bottom equal there is no row to move up, only the one to blank.
  grid.scroll_up(2, 2, 3);
  EXPECT_EQ(row_text(grid, 2), "  ");
  EXPECT_EQ(grid.at(2, 2).attribute, 3);
}

}  // namespace
}  // namespace vortano::platform
