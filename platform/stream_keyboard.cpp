#include "platform/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/terminal_events.h"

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

// One read into the empty buffer; blocks until the stream has bytes or ends.
void StreamKeyboard::fill() {
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return;
    }
    if (n < 0 && errno == EINTR) {
      service_terminal_events();
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, -1) < 0 && errno == EINTR) service_terminal_events();
      continue;
    }
    ended_ = true;
    return;
  }
}

bool StreamKeyboard::key_waiting() {
  skip_dropped_bytes();
  while (begin_ == end_ && !ended_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    fill();
    skip_dropped_bytes();
  }
  return begin_ < end_;
}

std::optional<Key> StreamKeyboard::wait_key() {
  for (;;) {
    skip_dropped_bytes();
    if (begin_ < end_) break;
    if (ended_) return std::nullopt;
    fill();
  }
  const auto b = static_cast<std::uint8_t>(buffer_[begin_++]);
  after_carriage_return_ = b == carriage_return;
  return Key::of_character(b == line_feed ? carriage_return : b);
}

}  // namespace vortano::platform
