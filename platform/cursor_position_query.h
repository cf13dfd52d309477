// Asks a terminal where its cursor stands (the cursor position report).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vortano::platform {

struct CursorPosition {
  int row;  // 1-based
  int column;
};

struct CursorQuery {
  std::optional<CursorPosition> position;
  // What the terminal sent besides the answer, in its order: keys typed
  // meanwhile.
  std::string other_bytes;
};

// Writes the query to fd and reads the answer from it, waiting at most
// timeout; a descriptor open for writing only is not asked. A terminal in
// canonical mode is switched to non-canonical input for the query and back
// afterwards.
CursorQuery query_cursor_position(int fd, std::chrono::milliseconds timeout);

// The answer "ESC [ row ; column R" in what the terminal sent, and where it
// stands there.
struct CursorReport {
  CursorPosition position;
  std::size_t begin;
  std::size_t end;
};
std::optional<CursorReport> find_cursor_position_report(std::string_view received);

}  // namespace vortano::platform
