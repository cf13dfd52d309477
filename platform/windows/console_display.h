// The text display on the Windows console: the screen model drawn at the
// window's top-left with WriteConsoleOutputW, one write for each row that
// changed, wrap at the end of a row off; the cursor placed and shaped with
// the console's own calls. A window too small for the text window shows the
// part of the model that holds the cursor, above a notice of the size it
// needs (viewport.h).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/cell_grid.h"
#include "platform/terminal_events.h"
#include "platform/text_display.h"
#include "platform/viewport.h"
#include "platform/windows/console_as_found.h"

namespace vortano::platform {

class ConsoleDisplay final : public TextDisplay {
 public:
  // Draws on the console's screen buffer, which stays open, and puts it back
  // as found at the end; a resize is among the events.
  ConsoleDisplay(const ConsoleAsFound& console, const TerminalEvents& events);
  ~ConsoleDisplay() override;
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

  // Sets the window and the buffer to 80 x 25 where the console allows,
  // then reports the window's size, the cursor and its shape.
  DisplayStart read_start() override;
  void set_text_mode(int columns, int rows) override;
  void write_cells(int row, int column, std::span<const Cell> cells) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void blank_rows(int top, int bottom, std::uint8_t attribute) override;
  void place_cursor(int row, int column) override;
  void set_cursor_shape(CursorShape shape) override;
  void restore_start_cursor() override;
  void bell() override;
  void update() override;
  Cell cell(int row, int column) const override;

 private:
  // The window: where the model's top-left cell is in the buffer, and how
  // much of the model it shows.
  void read_window();
  // Cells of the model copied into the picture the console is to show.
  void copy_rows(int top, int bottom);
  // The whole picture of a small window: the model's cells in view, and the
  // notice on the last row until the program ends.
  void copy_view();
  void draw_rows();
  void draw_cursor();

  const ConsoleAsFound& console_;
  HANDLE output_;
  CellGrid model_;
  COORD origin_{0, 0};
  int window_columns_ = 80;
  int window_rows_ = 25;
  // What the console is to show and what it shows, window_rows_ x
  // window_columns_; cells the program never wrote keep what was there.
  std::vector<CHAR_INFO> picture_;
  std::vector<CHAR_INFO> shown_;
  std::vector<bool> row_known_;
  CONSOLE_CURSOR_INFO start_cursor_{25, TRUE};
  CONSOLE_CURSOR_INFO cursor_{25, TRUE};
  CONSOLE_CURSOR_INFO shown_cursor_{0, FALSE};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_placed_ = false;
  bool cursor_shown_ = false;
  Viewport view_;
  bool leaving_ = false;
  int bells_ = 0;
  TerminalEventWatch events_;
};

}  // namespace vortano::platform
