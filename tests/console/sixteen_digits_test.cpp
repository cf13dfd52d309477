#include "console/sixteen_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace vortano {
namespace {

// The library's exact conversion of the same value, as d.ddddddddddddddde+xx.
std::string library_text(float magnitude) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                                     std::chars_format::scientific, 15);
  return std::string(text, written.ptr);
}

std::string text_of(SixteenDigits sixteen) {
  const std::string digits = std::to_string(sixteen.digits);
  const int magnitude = sixteen.exponent < 0 ? -sixteen.exponent : sixteen.exponent;
  std::string text = digits.substr(0, 1);
  text.append(".").append(digits.substr(1)).append(sixteen.exponent < 0 ? "e-" : "e+");
  if (magnitude < 10) text.append("0");
  return text.append(std::to_string(magnitude));
}

void expect_exact(std::uint32_t bits) {
  const auto magnitude = std::bit_cast<float>(bits);
  EXPECT_EQ(text_of(sixteen_digits(magnitude)), library_text(magnitude))
      << "single 0x" << std::hex << bits;
}

// Whole binades where the scaled value ends in a half at the 16th digit
// (every odd significand from 1024 to 2048 is such a tie), the binades next
// to powers of ten, the subnormals, the extremes and a sample of the rest.
TEST(SixteenDigits, AgreeWithTheLibrarysExactConversionForEverySortOfSingle) {
  const float binade_starts[] = {1024.0f, 0.0078125f, 8.0f, 4294967296.0f, 8589934592.0f};
  for (const float start : binade_starts) {
    const auto first = std::bit_cast<std::uint32_t>(start);
    for (std::uint32_t bits = first; bits < first + 0x80'0000; bits += 37) expect_exact(bits);
  }
  for (float power = 1e-3f; power < 1e18f; power *= 10.0f) {
    const auto at = std::bit_cast<std::uint32_t>(power);
    for (std::uint32_t bits = at - 64; bits <= at + 64; ++bits) expect_exact(bits);
  }
  expect_exact(1);
  expect_exact(0x7F'FFFF);
  expect_exact(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::min()));
  expect_exact(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max()));
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::uint32_t> finite(1, 0x7F7F'FFFF);
  for (int i = 0; i < 200'000; ++i) expect_exact(finite(random));
}

// Below about 0.01 and from about 10^16 up the integer scaling does not
// reach: the digits come from the fallback conversion, here compared with
// the exact decimal values, ties at the 16th digit included.
TEST(SixteenDigits, BeyondTheIntegerScalingAreTheExactValuesDigits) {
  struct Case {
    std::uint32_t bits;
    std::uint64_t digits;
    int exponent;
  };
  const Case cases[] = {
      {0x0000'0001, 1401298464324817, -45},  // the least subnormal
      {0x007F'FFFF, 1175494210692441, -38},  // the greatest subnormal
      {0x0080'0000, 1175494350822288, -38},  // the least normal
      {0x7F7F'FFFF, 3402823466385289, 38},   // the greatest
      {0x0DA2'4260, 1000000003171077, -30},  // 1e-30
      {0x3A83'126F, 1000000047497451, -3},   // 0.001
      {0x3C23'D70A, 9999999776482582, -3},   // just below 0.01
      {0x5A0E'1BCA, 1000000027256422, 16},   // 1e16
      {0x60AD'78EC, 1000000020040877, 20},   // 1e20
      {0x66FF'0C2E, 6022140643549849, 23},   // 6.02214076e23
      // 105 x 2^-20 = 0.00010013580322265625 and 107 x 2^-20 =
      // 0.00010204315185546875: halves at the 16th digit, to even.
      {0x38D2'0000, 1001358032226562, -4},
      {0x38D6'0000, 1020431518554688, -4},
  };
  for (const Case& c : cases) {
    const SixteenDigits sixteen = sixteen_digits(std::bit_cast<float>(c.bits));
    EXPECT_EQ(sixteen.digits, c.digits) << "single 0x" << std::hex << c.bits;
    EXPECT_EQ(sixteen.exponent, c.exponent) << "single 0x" << std::hex << c.bits;
  }
}

}  // namespace
}  // namespace vortano
