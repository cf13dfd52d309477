// Asks a terminal where its cursor stands (the cursor position report).
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace vortano::platform {

struct CursorPosition {
  int row;  // 1-based
  int column;
};

// Writes the query to fd and reads the answer from it, waiting at most
// timeout; a descriptor open for writing only is not asked. A terminal in canonical mode is
// switched to non-canonical input for the query and back afterwards. Bytes that arrive before the
// answer are dropped.
std::optional<CursorPosition> query_cursor_position(int fd, std::chrono::milliseconds timeout);

// Finds the answer "ESC [ row ; column R" in what the terminal sent.
std::optional<CursorPosition> parse_cursor_position_report(std::string_view received);

}  // namespace vortano::platform
