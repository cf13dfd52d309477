// Draws a few coloured texts through the terminal display on standard output,
// as the console would, and ends with the cursor restored; the end-to-end
// test reads the terminal back.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/descriptor_terminal/terminal_display.h"
#include "platform/environment.h"
#include "platform/posix/terminfo_entry.h"
#include "platform/terminal_traits.h"
#include "tests/platform/posix/posix_terminal.h"

namespace {

using vortano::platform::Cell;

void put(vortano::platform::TextDisplay& display, int row, int column, std::string_view text,
         std::uint8_t attribute) {
  std::vector<Cell> cells;
  for (char c : text) cells.push_back({static_cast<std::uint8_t>(c), attribute});
  display.write_cells(row, column, cells);
}

}  // namespace

int main() {
  using namespace vortano::platform;
  PosixTerminal terminal(STDOUT_FILENO);
  TerminalDisplay display(
      STDOUT_FILENO, terminal.parts(),
      terminal_traits(load_terminfo_entry(environment("TERM")), environment("COLORTERM")));
  const DisplayStart start = display.read_start();
  if (!start.text_mode_usable) display.set_text_mode(start.columns, start.rows);
  display.set_cursor_shape(CursorShape::hidden);

  put(display, 1, 1, "VORTANO", 0x03);        // cyan on black
  put(display, 2, 10, "\xb0\xb1\xb2", 0x1E);  // yellow on blue
  put(display, 3, 5, "Capacit\x85", 0x8C);    // blinking light red
  put(display, 4, 1,
      "start " + std::to_string(start.cursor_row) + "," + std::to_string(start.cursor_column),
      0x07);
  put(display, 24, 1, "riga 24", 0x02);
  put(display, 25, 1, "riga 25", 0x70);
  display.bell();
  display.update();

  display.place_cursor(6, 1);
  display.restore_start_cursor();
  return 0;
}
