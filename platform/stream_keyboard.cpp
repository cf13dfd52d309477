#include "platform/stream_keyboard.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/control_codes.h"

namespace vortano::platform {

namespace {

constexpr std::chrono::milliseconds busy_input_update{100};
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

bool StreamKeyboard::start_undecided() {
  if (!at_start_) return false;
  const std::string_view held(buffer_.data() + begin_, end_ - begin_);
  if (held.starts_with(byte_order_mark)) {
    begin_ += byte_order_mark.size();
  } else if (!ended_ && byte_order_mark.starts_with(held)) {
    return true;
  }
  at_start_ = false;
  return false;
}

bool StreamKeyboard::read_more() {
  if (begin_ == end_) begin_ = end_ = 0;
  const std::optional<std::size_t> read = reads_->read(std::span(buffer_).subspan(end_));
  if (!read) return false;
  end_ += *read;
  if (*read == 0) ended_ = true;
  return true;
}

// NUL, which no entry can hold, and the line feed of CR LF are no keys.
// Nothing is taken while the start is undecided.
void StreamKeyboard::skip_dropped_bytes() {
  if (start_undecided()) return;
  while (begin_ < end_) {
    const auto b = static_cast<std::uint8_t>(buffer_[begin_]);
    if (b == null_character) {
      ++begin_;
    } else if (b == line_feed && after_carriage_return_) {
      ++begin_;
      after_carriage_return_ = false;
    } else {
      return;
    }
  }
}

// One look at the stream: a buffer of nothing but dropped bytes says that
// no key is waiting now.
bool StreamKeyboard::key_waiting() {
  skip_dropped_bytes();
  if ((begin_ == end_ || at_start_) && !ended_) {
    if (!reads_->readable_now()) return false;
    if (!read_more()) return false;
    skip_dropped_bytes();
  }
  return begin_ < end_ && !start_undecided();
}

// The bytes held from the next key up to the first below space, each the
// character it is: no line end among them.
std::string_view StreamKeyboard::held_characters() {
  skip_dropped_bytes();
  if (start_undecided()) return {};
  const char* const first = buffer_.data() + begin_;
  const char* const last = buffer_.data() + end_;
  const char* const control =
      std::find_if(first, last, [](char c) { return static_cast<std::uint8_t>(c) < space; });
  return {first, static_cast<std::size_t>(control - first)};
}

void StreamKeyboard::take_held(std::size_t count) {
  begin_ += count;
  if (count > 0) after_carriage_return_ = false;
}

// A stream of nothing but dropped bytes (NUL without end) never makes the
// program wait: the wait ends as if woken every so often, so that the
// screen and standard output are brought up to date all the same.
KeyWait StreamKeyboard::wait_key() {
  std::optional<std::chrono::steady_clock::time_point> first_fill;
  for (;;) {
    skip_dropped_bytes();
    if (begin_ < end_ && !start_undecided()) break;
    if (ended_) return KeyWait{};
    const auto now = std::chrono::steady_clock::now();
    if (!first_fill) {
      first_fill = now;
    } else if (now - *first_fill >= busy_input_update) {
      return KeyWait::woken();
    }
    if (!read_more()) return KeyWait::woken();
  }
  const auto b = static_cast<std::uint8_t>(buffer_[begin_++]);
  after_carriage_return_ = b == carriage_return;
  return KeyWait::of(Key::of_character(b == line_feed ? carriage_return : b));
}

}  // namespace vortano::platform
