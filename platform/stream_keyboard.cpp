#include "platform/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/input_wait.h"

namespace vortano::platform {

namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;

}  // namespace

// NUL, which no entry can hold, and the line feed of CR LF are no keys.
void StreamKeyboard::skip_dropped_bytes() {
  while (begin_ < end_) {
    const auto b = static_cast<std::uint8_t>(buffer_[begin_]);
    if (b == 0) {
      ++begin_;
    } else if (b == line_feed && after_carriage_return_) {
      ++begin_;
      after_carriage_return_ = false;
    } else {
      return;
    }
  }
}

// One read into the empty buffer; waits until the stream has bytes or ends,
// or a terminal event wakes it (the screen may be a terminal all the same).
bool StreamKeyboard::fill() {
  for (;;) {
    if (wait_for_input(fd_, events_, -1) == InputReady::woken) {
      events_.take_new();
      return false;
    }
    const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    ended_ = true;
    return true;
  }
}

bool StreamKeyboard::key_waiting() {
  skip_dropped_bytes();
  while (begin_ == end_ && !ended_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    if (!fill()) return false;
    skip_dropped_bytes();
  }
  return begin_ < end_;
}

KeyWait StreamKeyboard::wait_key() {
  for (;;) {
    skip_dropped_bytes();
    if (begin_ < end_) break;
    if (ended_) return KeyWait{};
    if (!fill()) return KeyWait::woken();
  }
  const auto b = static_cast<std::uint8_t>(buffer_[begin_++]);
  after_carriage_return_ = b == carriage_return;
  return KeyWait::of(Key::of_character(b == line_feed ? carriage_return : b));
}

}  // namespace vortano::platform
