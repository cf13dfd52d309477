// The host's one way bytes are written to a standard stream or a terminal,
// which it hands the stream services and the program's answers.
#pragma once

#include <string_view>

#include "platform/output_failure.h"

namespace vortano::platform {

class BlockingWrite {
 public:
  virtual ~BlockingWrite() = default;

  // Writes all of bytes to the descriptor fd. Returns false, the rest
  // unwritten, once it fails (a reader that went away, a terminal that hung
  // up, a full disk).
  virtual bool write_all(int fd, std::string_view bytes) const = 0;

  // Why the write_all that has just returned false failed; asked before
  // anything else can change the system's last error.
  virtual OutputFailure last_failure() const = 0;
};

}  // namespace vortano::platform
