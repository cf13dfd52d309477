#include "platform/descriptor_terminal/descriptor_reads.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_terminal/input_wait.h"

namespace vortano::platform {

bool DescriptorReads::readable_now() {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// Waits until the stream has bytes or ends, or a terminal event wakes it.
std::optional<std::size_t> DescriptorReads::read(std::span<char> into) {
  for (;;) {
    if (wait_for_input(fd_, events_, -1) == InputReady::woken) {
      events_.take_new();
      return std::nullopt;
    }
    const ssize_t n = ::read(fd_, into.data(), into.size());
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return 0;
  }
}

}  // namespace vortano::platform
