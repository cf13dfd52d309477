#include "platform/descriptor_terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/descriptor_terminal/input_wait.h"

namespace vortano::platform {

namespace {

constexpr std::size_t chunk_size = 256;
// Enough to empty a pipe, bounded against a writer that never stops.
constexpr int most_discard_reads = 64;
// How often a program in the background looks whether it is in the
// foreground again, should no continue tell it.
constexpr int background_recheck_ms = 500;

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalSession& terminal, const TerminalEvents& events,
                                   std::uint8_t erase_character, std::vector<KeyString> key_strings,
                                   std::chrono::milliseconds escape_timeout,
                                   TypedAhead* typed_ahead)
    : terminal_(terminal),
      fd_(terminal.fd()),
      typed_ahead_(typed_ahead),
      decoder_(erase_character, std::move(key_strings)),
      escape_timeout_(escape_timeout),
      events_(events) {}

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
// True when it took all the queue held.
bool TerminalKeyboard::read_some() {
  char bytes[chunk_size];
  const ssize_t n = read(fd_, bytes, sizeof bytes);
  if (n > 0) {
    feed(std::string(bytes, static_cast<std::size_t>(n)));
    return n < static_cast<ssize_t>(sizeof bytes);
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // End of file, or EIO once the terminal has hung up.
  end_input();
  return false;
}

// Bytes from the terminal, in the order it sent them. Those typed before raw
// mode began had their Enter turned into a line feed by the terminal's
// normal mode: it is Enter all the same.
void TerminalKeyboard::feed(std::string bytes) {
  const std::size_t cooked = terminal_.take_cooked_bytes(bytes.size());
  std::replace(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cooked), '\n', '\r');
  decoder_.feed(bytes);
  last_arrival_ = Clock::now();
}

void TerminalKeyboard::feed_typed_ahead() {
  if (typed_ahead_ == nullptr || typed_ahead_->empty()) return;
  for (TypedAhead::Piece& piece : typed_ahead_->take()) {
    feed(std::move(piece.bytes));
    if (piece.finished) decoder_.expire_pending();
  }
}

void TerminalKeyboard::end_input() {
  ended_ = true;
  decoder_.expire_pending();
}

TerminalKeyboard::Clock::duration TerminalKeyboard::time_to_expiry() const {
  return last_arrival_ + escape_timeout_ - Clock::now();
}

bool TerminalKeyboard::key_waiting() {
  feed_typed_ahead();
  if (!ahead_) ahead_ = decoder_.next();
  // In the background, reading would stop the program: nothing is waiting.
  const bool foreground = terminal_.reclaim_raw_mode();
  // The wait's read left the queue empty: asking again whether a key is
  // there cost a system call for each typed key (a third of them) and finds
  // one only when it came in the moment since. Such a key is drawn a frame
  // later.
  const bool just_emptied = std::exchange(emptied_, false) && !decoder_.pending();
  while (!ahead_ && !ended_ && foreground && !just_emptied && readable_now()) {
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
  feed_typed_ahead();
  for (;;) {
    if (auto key = take()) return KeyWait::of(key);
    if (ended_) return KeyWait{};
    if (!terminal_.reclaim_raw_mode()) {
      // The terminal is the shell's until the program is brought back; a
      // shell that brings back a job still running sends no continue.
      in_background_ = true;
      if (wait_for_input(-1, events_, background_recheck_ms) == InputReady::woken) {
        events_.take_new();
        return KeyWait::woken();
      }
      continue;
    }
    // Back in the foreground: the screen is drawn again before the wait.
    if (std::exchange(in_background_, false)) return KeyWait::woken();
    int timeout_ms = -1;
    if (decoder_.pending()) {
      const auto left = time_to_expiry();
      if (left <= Clock::duration::zero()) {
        decoder_.expire_pending();
        continue;
      }
      timeout_ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    emptied_ = false;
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
        emptied_ = read_some();
        break;
    }
  }
}

void TerminalKeyboard::discard_waiting() {
  if (typed_ahead_ != nullptr) typed_ahead_->take();
  decoder_.clear();
  ahead_.reset();
  // In the background the terminal's input is the shell's.
  if (!terminal_.reclaim_raw_mode()) return;
  terminal_.discard_input();
  // What had already left the terminal's queue, or a pipe's content.
  char bytes[chunk_size];
  for (int i = 0; i < most_discard_reads && !ended_ && readable_now(); ++i) {
    const ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) ended_ = true;
  }
}

}  // namespace vortano::platform
