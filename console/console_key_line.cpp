// Console: the function-key line on the last row, a field of 8 columns for
// each of the keys F1 to F10, holding the key's number. No key has a text of
// its own.
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/control_codes.h"

namespace vortano {

void Console::toggle_key_line() {
  key_line_shown_ = !key_line_shown_;
  draw_key_line();
}

void Console::draw_key_line() {
  activate();
  const int columns = state_.screen_columns;
  std::vector<platform::Cell> row(static_cast<std::size_t>(columns),
                                  platform::Cell{platform::space, state_.text_attribute});
  if (key_line_shown_) {
    constexpr int field_width = 8;
    for (int key = 1; key <= 10; ++key) {
      const std::string label = std::to_string(key);
      const auto field = static_cast<std::size_t>((key - 1) * field_width);
      for (std::size_t i = 0; i < label.size() && field + i < row.size(); ++i) {
        row[field + i].character = static_cast<std::uint8_t>(label[i]);
      }
    }
  }
  // Written straight into the cells: the output position and the displayed
  // cursor stay where they are.
  display_.write_cells(state_.screen_rows, 1, row);
}

}  // namespace vortano
