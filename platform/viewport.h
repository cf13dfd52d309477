// Which part of the screen model a display shows. A display with room for
// the text window (every row but the last, all columns) shows the model from
// its top-left, as much as fits. A smaller one shows the part that holds the
// cursor, so that the entry the program waits for stays in view, and keeps
// its last row for a notice of the size it needs.
#pragma once

#include <string>

namespace vortano::platform {

struct Viewport {
  int first_row = 1;  // the model's row and column on the display's top-left
  int first_column = 1;
  int rows = 25;  // how many of the model's rows and columns are shown
  int columns = 80;
  int notice_row = 0;  // the display's row of the size notice; 0: none

  int last_row() const { return first_row + rows - 1; }
  int last_column() const { return first_column + columns - 1; }
  bool shows(int row, int column) const {
    return row >= first_row && row <= last_row() && column >= first_column &&
           column <= last_column();
  }
  // The model is drawn as it is, from the display's top-left.
  bool at_origin() const { return first_row == 1 && first_column == 1 && notice_row == 0; }
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The view of a model of model_columns x model_rows on a display of
// display_columns x display_rows, with the cursor at (cursor_row,
// cursor_column). On a small display the rows shown end at the cursor's row
// (or start at the first); the columns start at the first, or half a width
// further each time the cursor would be past the right edge, so that typing
// at the edge moves them now and then, not at each key.
Viewport choose_viewport(int model_columns, int model_rows, int display_columns, int display_rows,
                         int cursor_row, int cursor_column);

// The notice of a small display, in the program's language, cut to width:
// the display's size and the one the model needs.
std::string size_notice(int model_columns, int model_rows, int display_columns, int display_rows,
                        int width);

}  // namespace vortano::platform
