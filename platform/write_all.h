// The one way bytes are written to a descriptor on POSIX and WASI: the
// standard streams, the display terminal, the cursor-position query.
#pragma once

#include <string_view>

#include "platform/blocking_write.h"
#include "platform/output_failure.h"

namespace vortano::platform {

// Writes all of bytes. An interrupted write goes on; a descriptor that would
// block (its open file shared with a non-blocking owner) is waited out.
// Returns false, the rest unwritten, once the descriptor fails (a reader
// that went away, a terminal that hung up, a full disk). Async-signal-safe.
bool write_all(int fd, std::string_view bytes);

// Why the write_all that has just returned false failed; asked before
// anything else can change the system's last error.
OutputFailure last_write_failure();

// The same, for the stream services and the program's answers.
class DescriptorWrite final : public BlockingWrite {
 public:
  bool write_all(int fd, std::string_view bytes) const override {
    return platform::write_all(fd, bytes);
  }
  OutputFailure last_failure() const override { return last_write_failure(); }
};

}  // namespace vortano::platform
