// The number display: the exact text in which a single is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vortano {

// A number's text, built where it is kept: the display runs for every
// figure printed. It holds the at most 13 bytes of a number and the blank
// that the console prints after it.
class NumberText {
 public:
  void put(char c) { bytes_[size_++] = c; }
  void put(std::string_view text) {
    for (const char c : text) put(c);
  }
  void put_zeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
  // The count digits of value, with a point after the first `whole` of them
  // when that leaves digits on both sides; written from the last digit back.
  void put_digits(std::uint32_t value, int count, int whole) {
    const bool point = whole > 0 && whole < count;
    std::size_t at = size_ + static_cast<std::size_t>(count) + (point ? 1 : 0);
    size_ = at;
    for (int i = count - 1; i >= 0; --i) {
      bytes_[--at] = static_cast<char>('0' + value % 10);
      value /= 10;
      if (point && i == whole) bytes_[--at] = '.';
    }
  }
  std::string_view view() const { return {bytes_, size_}; }
  std::size_t size() const { return size_; }

 private:
  char bytes_[16];
  std::size_t size_ = 0;
};

// The sign position and the digits, without the trailing blank: 2 to 13 bytes.
NumberText number_text(float value);
std::string format_number(float value);

// The same digits without the blank before a positive number: a figure as
// the sweep writes it.
std::string figure_text(float value);

}  // namespace vortano
