#include "platform/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/input_wait.h"
#include "platform/terminal_mode.h"

namespace vortano::platform {

namespace {

constexpr std::size_t chunk_size = 256;
// Enough to empty a pipe, bounded against a writer that never stops.
constexpr int most_discard_reads = 64;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, std::uint8_t erase_character,
                                   std::vector<KeyString> key_strings,
                                   std::chrono::milliseconds escape_timeout)
    : fd_(fd), decoder_(erase_character, std::move(key_strings)), escape_timeout_(escape_timeout) {}

std::optional<Key> TerminalKeyboard::take() {
  if (ahead_) return std::exchange(ahead_, std::nullopt);
  return decoder_.next();
}

bool TerminalKeyboard::readable_now() {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// One read, after poll has said it will not block. The descriptor itself is
// left blocking: its open file is shared with the shell that started us.
void TerminalKeyboard::read_some() {
  char bytes[chunk_size];
  const ssize_t n = read(fd_, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    last_arrival_ = Clock::now();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of file, or EIO once the terminal has hung up.
  end_input();
}

void TerminalKeyboard::end_input() {
  ended_ = true;
  decoder_.expire_pending();
}

TerminalKeyboard::Clock::duration TerminalKeyboard::time_to_expiry() const {
  return last_arrival_ + escape_timeout_ - Clock::now();
}

bool TerminalKeyboard::key_waiting() {
  if (!ahead_) ahead_ = decoder_.next();
  while (!ahead_ && !ended_ && readable_now()) {
    read_some();
    ahead_ = decoder_.next();
  }
  if (!ahead_ && decoder_.pending() && time_to_expiry() <= Clock::duration::zero()) {
    decoder_.expire_pending();
    ahead_ = decoder_.next();
  }
  return ahead_.has_value();
}

KeyWait TerminalKeyboard::wait_key() {
  keep_raw_mode();
  for (;;) {
    if (auto key = take()) return KeyWait::of(key);
    if (ended_) return KeyWait{};
    int timeout_ms = -1;
    if (decoder_.pending()) {
      const auto left = time_to_expiry();
      if (left <= Clock::duration::zero()) {
        decoder_.expire_pending();
        continue;
      }
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    switch (wait_for_input(fd_, events_, timeout_ms)) {
      case InputReady::woken:
        events_.take_new();
        return KeyWait::woken();
      case InputReady::timed_out:
        decoder_.expire_pending();
        break;
      case InputReady::failed:
        end_input();
        break;
      case InputReady::input:
        // A hang-up or an error shows as a read that ends the input.
        read_some();
        break;
    }
  }
}

void TerminalKeyboard::discard_waiting() {
  tcflush(fd_, TCIFLUSH);
  // What had already left the terminal's queue, or a pipe's content.
  char bytes[chunk_size];
  for (int i = 0; i < most_discard_reads && !ended_ && readable_now(); ++i) {
    const ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) ended_ = true;
  }
  decoder_.clear();
  ahead_.reset();
}

}  // namespace vortano::platform
