// How a POSIX (or WASI) stream keyboard reads its descriptor.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_terminal/input_wait.h"
#include "platform/stream_keyboard.h"

namespace vortano::platform {

bool StreamKeyboard::readable_now() {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// One read after what the buffer holds; waits until the stream has bytes or ends,
// or a terminal event wakes it (the screen may be a terminal all the same).
bool StreamKeyboard::fill() {
  for (;;) {
    if (wait_for_input(fd_, events_, -1) == InputReady::woken) {
      events_.take_new();
      return false;
    }
    const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    ended_ = true;
    return true;
  }
}

}  // namespace vortano::platform
