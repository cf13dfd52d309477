#include "console/sixteen_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>

namespace vortano {

namespace {

constexpr std::uint64_t lowest = 1'000'000'000'000'000;  // 10^15
constexpr std::uint64_t beyond = 10 * lowest;

// 5^17 x 2^24 still fits in 64 bits.
constexpr int most_scale = 17;

constexpr std::array<std::uint64_t, most_scale + 1> powers_of_five = [] {
  std::array<std::uint64_t, most_scale + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// A normal single is m x 2^q with a 24-bit m. Scaled by 10^k = 5^k x 2^k it
// is m x 5^k x 2^(q + k), an integer product and a shift: exact in 64 bits
// for 0 <= k <= 17, that is from about 0.01 to 10^16, where nearly every
// figure lies. Outside that, no digits (0); no optional, whose copy stalls on
// the stack.
SixteenDigits by_integers(float magnitude) {
  constexpr SixteenDigits none{0, 0};
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 23);
  if (biased == 0) return none;  // subnormal
  const std::uint64_t m = (bits & 0x7F'FFFF) | 0x80'0000;
  const int q = biased - 150;
  // floor((q + 23) log10 2): the decimal exponent, or one less.
  int exponent = ((q + 23) * 78913) >> 18;
  for (;;) {
    const int k = 15 - exponent;
    if (k < 0 || k > most_scale) return none;
    const std::uint64_t product = m * powers_of_five[static_cast<std::size_t>(k)];
    const int shift = q + k;
    std::uint64_t whole = 0;
    bool round_up = false;
    if (shift >= 0) {
      if (shift >= std::countl_zero(product)) return none;
      whole = product << shift;
    } else {
      if (-shift >= 64) return none;
      const int drop = -shift;
      whole = product >> drop;
      const std::uint64_t rest = product & ((std::uint64_t{1} << drop) - 1);
      const std::uint64_t half = std::uint64_t{1} << (drop - 1);
      round_up = rest > half || (rest == half && (whole & 1) != 0);
    }
    if (whole >= beyond || whole < lowest) {
      exponent += whole >= beyond ? 1 : -1;
      continue;
    }
    if (round_up && ++whole == beyond) return SixteenDigits{lowest, exponent + 1};
    return SixteenDigits{whole, exponent};
  }
}

// The rest through printf's exact conversion, which the program links
// anyway, where the shortest-round-trip tables of std::to_chars would more
// than double the WebAssembly module's data. Only the characters' places
// are read: the decimal point's own character does not matter.
SixteenDigits by_printing(float magnitude) {
  // d.ddddddddddddddde+xx
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.15e", static_cast<double>(magnitude));
  char digits[16];
  digits[0] = text[0];
  std::copy(text + 2, text + 17, digits + 1);
  SixteenDigits result{};
  std::from_chars(digits, digits + 16, result.digits);
  const char* exponent_start = text + 18;  // after "e"
  if (*exponent_start == '+') ++exponent_start;
  std::from_chars(exponent_start, text + length, result.exponent);
  return result;
}

}  // namespace

SixteenDigits sixteen_digits(float magnitude) {
  const SixteenDigits digits = by_integers(magnitude);
  return digits.digits != 0 ? digits : by_printing(magnitude);
}

}  // namespace vortano
