// The console's one record for the run.
#pragma once

#include <cstdint>

#include "platform/text_display.h"

namespace vortano {

using platform::CursorShape;
using platform::ScanLines;

struct ConsoleState {
  std::uint8_t screen_columns = 80;
  std::uint8_t screen_rows = 25;
  std::uint8_t window_top = 1;
  std::uint8_t window_bottom = 24;
  std::uint8_t cursor_row = 1;
  // screen_columns + 1: a character has just been written in the last column
  // and the output position waits at the end of the full line.
  std::uint8_t cursor_column = 1;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  std::uint8_t text_attribute = 7;
  std::uint8_t stream_column = 1;  // column counter of redirected output
  CursorShape cursor_shape = CursorShape::hidden;
  ScanLines start_cursor_shape;
  bool console_active = false;
  bool scroll_on_activate = false;
  bool mode_switched = false;
};

}  // namespace vortano
