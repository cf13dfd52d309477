// The bytes that a redirected console output handles apart, the stream
// controls: NUL, and tab to carriage return. Every other byte is written as
// it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/control_codes.h"

namespace vortano::platform {

inline constexpr std::uint8_t first_line_control = tab;
inline constexpr std::uint8_t last_stream_control = carriage_return;

constexpr bool is_stream_control(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte == null_character || (byte >= first_line_control && byte <= last_stream_control);
}

// Copies text to `to` up to its first stream control and returns how many
// bytes that is, each read and written once. Eight bytes at a time: a word
// holds a byte below a bound when subtracting the bound from every byte
// borrows into a byte whose top bit was clear; the last bytes are the word
// that ends the text, overlapping the one before; a word that may hold one
// is looked at byte by byte. Text seldom holds one.
inline std::size_t copy_plain_bytes(std::string_view text, char* to) {
  constexpr std::uint64_t ones = 0x0101'0101'0101'0101;
  constexpr std::uint64_t high_bits = 0x8080'8080'8080'8080;
  constexpr std::uint64_t bound = (last_stream_control + 1) * ones;
  constexpr std::size_t word_size = sizeof(std::uint64_t);
  const auto copy_plain_word = [text, to](std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, word_size);
    if (((word - bound) & ~word & high_bits) != 0) return false;
    std::memcpy(to + at, &word, word_size);
    return true;
  };
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at + word_size <= size && copy_plain_word(at)) at += word_size;
  if (at + word_size > size && size >= word_size && copy_plain_word(size - word_size)) {
    return size;
  }
  for (; at < size && !is_stream_control(text[at]); ++at) to[at] = text[at];
  return at;
}

}  // namespace vortano::platform
