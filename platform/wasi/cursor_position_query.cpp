// A WASI host's terminal is handed over freshly cleared for each run, with
// its cursor at the top left, and the program's standard output cannot read
// an answer: nothing is asked.
#include "platform/cursor_position_query.h"

namespace vortano::platform {

CursorQuery query_cursor_position(int, std::chrono::milliseconds) {
  return CursorQuery{};
}

}  // namespace vortano::platform
