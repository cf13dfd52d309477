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

// What a host gives the terminal display that can ask where the cursor
// stands; a host whose terminal cannot answer gives none.
class CursorLocator {
 public:
  virtual ~CursorLocator() = default;
  // Writes the query to fd and reads the answer from it, waiting at most
  // timeout.
  virtual CursorQuery locate(int fd, std::chrono::milliseconds timeout) = 0;
};

}  // namespace vortano::platform
