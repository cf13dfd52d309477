#include "console/number_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/sixteen_digits.h"

namespace vortano {

namespace {

// The significant digits of a number: at most 7, the first not 0, no
// trailing zeros; the number is value x 10^exponent, value having count
// digits. All scalars: a struct of a few bytes built piece by piece and
// copied whole stalls on the stack.
struct Digits {
  std::uint64_t value;
  int count;
  int exponent;
};

Digits significant_digits(float magnitude) {
  if (magnitude == 0.0f) return {0, 1, 0};
  const SixteenDigits sixteen = sixteen_digits(magnitude);
  // The 8th digit rounds the first seven, half up.
  std::uint64_t seven = sixteen.digits / 1'000'000'000;
  int leading_exponent = sixteen.exponent;
  if (sixteen.digits / 100'000'000 % 10 >= 5 && ++seven == 10'000'000) {
    // 9999999 rounded up: one place higher.
    seven = 1'000'000;
    ++leading_exponent;
  }
  int count = 7;
  while (count > 1 && seven % 10 == 0) {
    seven /= 10;
    --count;
  }
  return {seven, count, leading_exponent - (count - 1)};
}

// The at most 13 bytes of a number's text, built in place: the display runs
// for every figure printed.
class NumberText {
 public:
  void put(char c) { bytes_[size_++] = c; }
  void put(std::string_view text) {
    std::copy(text.begin(), text.end(), bytes_ + size_);
    size_ += text.size();
  }
  void put(std::size_t count, char c) {
    std::fill_n(bytes_ + size_, count, c);
    size_ += count;
  }
  std::string str() const { return std::string(bytes_, size_); }

 private:
  char bytes_[16];
  std::size_t size_ = 0;
};

std::string_view digit_text(const Digits& d, char (&buffer)[8]) {
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, d.value);
  return std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

void put_fixed(NumberText& text, const Digits& d) {
  char buffer[8];
  const std::string_view digits = digit_text(d, buffer);
  const int before_point = d.exponent + d.count;
  if (before_point >= d.count) {
    text.put(digits);
    text.put(static_cast<std::size_t>(before_point - d.count), '0');
  } else if (before_point >= 1) {
    text.put(digits.substr(0, static_cast<std::size_t>(before_point)));
    text.put('.');
    text.put(digits.substr(static_cast<std::size_t>(before_point)));
  } else {
    text.put('.');
    text.put(static_cast<std::size_t>(-before_point), '0');
    text.put(digits);
  }
}

void put_scientific(NumberText& text, const Digits& d) {
  char buffer[8];
  const std::string_view digits = digit_text(d, buffer);
  text.put(digits.front());
  if (d.count > 1) {
    text.put('.');
    text.put(digits.substr(1));
  }
  const int exponent = d.exponent + d.count - 1;
  text.put('E');
  text.put(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text.put('0');
  char exponent_digits[4];
  const auto written =
      std::to_chars(exponent_digits, exponent_digits + sizeof exponent_digits, magnitude);
  text.put(
      std::string_view(exponent_digits, static_cast<std::size_t>(written.ptr - exponent_digits)));
}

}  // namespace

std::string format_number(float value) {
  NumberText text;
  text.put(std::signbit(value) && value != 0.0f ? '-' : ' ');
  const float magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) {
    // Never stored by the arithmetic; shown plainly rather than as digits.
    text.put(std::isnan(magnitude) ? "NAN" : "INF");
    return text.str();
  }
  const Digits d = significant_digits(magnitude);
  if (d.exponent >= -7 && d.exponent + d.count <= 7) {
    put_fixed(text, d);
  } else {
    put_scientific(text, d);
  }
  return text.str();
}

}  // namespace vortano
