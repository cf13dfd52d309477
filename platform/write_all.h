// The one way bytes are written to a descriptor: the standard output, the
// display terminal, the cursor-position query.
#pragma once

#include <string_view>

namespace vortano::platform {

// Writes all of bytes. An interrupted write goes on; a descriptor that would
// block (its open file shared with a non-blocking owner) is waited out.
// Returns false, the rest unwritten, once the descriptor fails (a reader
// that went away, a terminal that hung up). Async-signal-safe.
bool write_all(int fd, std::string_view bytes);

}  // namespace vortano::platform
