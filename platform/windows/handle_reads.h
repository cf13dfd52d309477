// How a stream keyboard reads a redirected standard input on Windows: a
// file, a pipe or a device, through its Windows handle, byte for byte.
#pragma once

#include "platform/stream_reads.h"

namespace vortano::platform {

class HandleReads final : public StreamReads {
 public:
  explicit HandleReads(int fd) : fd_(fd) {}

  bool readable_now() override;
  std::optional<std::size_t> read(std::span<char> into) override;

 private:
  int fd_;
};

}  // namespace vortano::platform
