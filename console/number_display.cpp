#include "console/number_display.h"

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
  std::uint32_t value;  // below 10^7: the digits cost 32-bit arithmetic only
  int count;
  int exponent;
};

Digits significant_digits(float magnitude) {
  if (magnitude == 0.0f) return {0, 1, 0};
  const SixteenDigits sixteen = sixteen_digits(magnitude);
  // The 8th digit rounds the first seven, half up.
  auto seven = static_cast<std::uint32_t>(sixteen.digits / 1'000'000'000);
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

void put_fixed(NumberText& text, const Digits& d) {
  const int before_point = d.exponent + d.count;
  if (before_point >= d.count) {
    text.put_digits(d.value, d.count, 0);
    text.put_zeros(before_point - d.count);
  } else if (before_point >= 1) {
    text.put_digits(d.value, d.count, before_point);
  } else {
    text.put('.');
    text.put_zeros(-before_point);
    text.put_digits(d.value, d.count, 0);
  }
}

void put_scientific(NumberText& text, const Digits& d) {
  text.put_digits(d.value, d.count, 1);
  const int exponent = d.exponent + d.count - 1;
  text.put('E');
  text.put(exponent < 0 ? '-' : '+');
  // At least two digits: 1E+07, 1.401298E-45.
  const int magnitude = std::abs(exponent);
  text.put_digits(static_cast<std::uint32_t>(magnitude), magnitude >= 100 ? 3 : 2, 0);
}

}  // namespace

NumberText number_text(float value) {
  NumberText text;
  text.put(std::signbit(value) && value != 0.0f ? '-' : ' ');
  const float magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) {
    // Never stored by the arithmetic; shown plainly rather than as digits.
    text.put(std::isnan(magnitude) ? "NAN" : "INF");
    return text;
  }
  const Digits d = significant_digits(magnitude);
  if (d.exponent >= -7 && d.exponent + d.count <= 7) {
    put_fixed(text, d);
  } else {
    put_scientific(text, d);
  }
  return text;
}

std::string format_number(float value) {
  return std::string(number_text(value).view());
}

std::string figure_text(float value) {
  std::string text = format_number(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace vortano
