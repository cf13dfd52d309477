#include "tests/support/memory_display.h"

namespace vortano::platform {

void MemoryDisplay::set_text_mode(int columns, int rows) {
  ++mode_sets_;
  UnseenDisplay::set_text_mode(columns, rows);
}

void MemoryDisplay::scroll_up(int top, int bottom, std::uint8_t attribute) {
  ++scrolls_;
  UnseenDisplay::scroll_up(top, bottom, attribute);
}

void MemoryDisplay::restore_start_cursor() {
  cursor_restored_ = true;
  UnseenDisplay::restore_start_cursor();
}

}  // namespace vortano::platform
