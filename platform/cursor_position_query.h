// Asks a terminal where its cursor stands (the cursor position report).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vortano::platform {

struct CursorPosition {
  int row;  // 1-based
  int column;
};

struct CursorQuery {
  std::optional<CursorPosition> position;
  // What the terminal sent besides the answer, before it and after it: keys
  // typed meanwhile. Without an answer, all of it is in typed_before.
  std::string typed_before;
  std::string typed_after;
};

// Writes the query to fd and reads the answer from it, waiting at most
// timeout; a descriptor open for writing only is not asked. A terminal in
// canonical mode is switched to non-canonical input for the query and back
// afterwards.
CursorQuery query_cursor_position(int fd, std::chrono::milliseconds timeout);

}  // namespace vortano::platform
