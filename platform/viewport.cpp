/*
 * Works out which part of the model fits a display and words the notice for one too small. Both
 * take the needed height from window_rows, so the size asked for is the one choose_viewport
 * accepts.
 */
#include "platform/viewport.h"

#include <algorithm>

namespace vortano::platform {

namespace {

// The text window: every row but the last (the function-key line).
int window_rows(int model_rows) {
  return std::max(model_rows - 1, 1);
}

std::string size_text(int columns, int rows) {
  return std::to_string(columns) + "x" + std::to_string(rows);
}

}  // namespace

Viewport choose_viewport(int model_columns, int model_rows, int display_columns, int display_rows,
                         int cursor_row, int cursor_column) {
  Viewport view;
  view.columns = std::min(model_columns, display_columns);
  // 24 display rows are enough for a 25-row model: its last row is left out.
  if (display_columns >= model_columns && display_rows >= window_rows(model_rows)) {
    view.rows = std::min(model_rows, display_rows);
    return view;
  }
  // One row is left to the model when there is no room for both.
  if (display_rows >= 2) view.notice_row = display_rows;
  view.rows = std::min(model_rows, std::max(display_rows - 1, 1));

  const int row = std::clamp(cursor_row, 1, model_rows);
  // Cursor row 25 with 19 rows shown gives 7; the upper bound keeps the view inside the model.
  view.first_row = std::clamp(row - view.rows + 1, 1, model_rows - view.rows + 1);

  const int column = std::clamp(cursor_column, 1, model_columns);
  const int step = std::max(view.columns / 2, 1);
  // Rounded up: with 40 of 80 columns shown, column 45 takes one step of 20, to first column 21.
  const int steps = column > view.columns ? (column - view.columns + step - 1) / step : 0;
  view.first_column = std::min(1 + steps * step, model_columns - view.columns + 1);
  return view;
}

std::string size_notice(int model_columns, int model_rows, int display_columns, int display_rows,
                        int width) {
  const std::string needed = size_text(model_columns, window_rows(model_rows));
  std::string notice =
      "Terminale " + size_text(display_columns, display_rows) + ": vortano richiede " + needed;
  if (static_cast<int>(notice.size()) > width) notice = "Servono " + needed;
  // Pads with spaces or cuts to exactly width; a negative width gives an empty notice.
  notice.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return notice;
}

}  // namespace vortano::platform
