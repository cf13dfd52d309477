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

}  // namespace
}  // namespace vortano
