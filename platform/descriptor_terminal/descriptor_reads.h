// How a POSIX (or WASI) stream keyboard reads its descriptor.
#pragma once

#include "platform/stream_reads.h"
#include "platform/terminal_events.h"

namespace vortano::platform {

class DescriptorReads final : public StreamReads {
 public:
  // The events wake a wait for the stream: the screen may be a terminal all
  // the same.
  DescriptorReads(int fd, const TerminalEvents& events) : fd_(fd), events_(events) {}

  bool readable_now() override;
  std::optional<std::size_t> read(std::span<char> into) override;

 private:
  int fd_;
  TerminalEventWatch events_;
};

}  // namespace vortano::platform
