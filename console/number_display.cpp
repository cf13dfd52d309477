#include "console/number_display.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "console/sixteen_digits.h"

namespace vortano {

namespace {

// The significant digits of a number: at most 7, the first not 0, no
// trailing zeros; the number is digits x 10^exponent.
struct Digits {
  char digits[7];
  int count;
  int exponent;
};

Digits significant_digits(float magnitude) {
  if (magnitude == 0.0f) return {{'0'}, 1, 0};
  const SixteenDigits sixteen = sixteen_digits(magnitude);
  // The 8th digit rounds the first seven, half up.
  std::uint64_t seven = sixteen.digits / 1'000'000'000;
  int leading_exponent = sixteen.exponent;
  if (sixteen.digits / 100'000'000 % 10 >= 5 && ++seven == 10'000'000) {
    // 9999999 rounded up: one place higher.
    seven = 1'000'000;
    ++leading_exponent;
  }
  Digits result{};
  result.count = 7;
  while (result.count > 1 && seven % 10 == 0) {
    seven /= 10;
    --result.count;
  }
  std::to_chars(result.digits, result.digits + result.count, seven);
  result.exponent = leading_exponent - (result.count - 1);
  return result;
}

void append_fixed(std::string& text, const Digits& d) {
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  const int before_point = d.exponent + d.count;
  if (before_point >= d.count) {
    text.append(digits);
    text.append(static_cast<std::size_t>(before_point - d.count), '0');
  } else if (before_point >= 1) {
    text.append(digits.substr(0, static_cast<std::size_t>(before_point)));
    text.push_back('.');
    text.append(digits.substr(static_cast<std::size_t>(before_point)));
  } else {
    text.push_back('.');
    text.append(static_cast<std::size_t>(-before_point), '0');
    text.append(digits);
  }
}

void append_scientific(std::string& text, const Digits& d) {
  text.push_back(d.digits[0]);
  if (d.count > 1) {
    text.push_back('.');
    text.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  const int exponent = d.exponent + d.count - 1;
  text.push_back('E');
  text.push_back(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text.push_back('0');
  char buffer[4];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  text.append(buffer, written.ptr);
}

}  // namespace

std::string format_number(float value) {
  std::string text(1, std::signbit(value) && value != 0.0f ? '-' : ' ');
  const float magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) {
    // Never stored by the arithmetic; shown plainly rather than as digits.
    text.append(std::isnan(magnitude) ? "NAN" : "INF");
    return text;
  }
  const Digits d = significant_digits(magnitude);
  if (d.exponent >= -7 && d.exponent + d.count <= 7) {
    append_fixed(text, d);
  } else {
    append_scientific(text, d);
  }
  return text;
}

}  // namespace vortano
