// Extended operands and results for tests, written the same way for every
// arithmetic backend: from a double (exactly), a power of two (denormals
// included) or the format's own fields.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <utility>

#include "runtime/extended.h"
#include "runtime/extended_bits.h"
#include "runtime/run_error.h"

namespace vortano {

// Shown in test messages as the format's fields.
inline void PrintTo(const ExtendedBits& x, std::ostream* out) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(x.sign_exponent),
                static_cast<unsigned long long>(x.significand));
  *out << text;
}

namespace testing {

inline constexpr std::uint64_t integer_bit = extended_format::integer_bit;

// The error number a step raises, 0 when it returns.
template <typename Step>
int error_of(Step step) {
  try {
    step();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

// significand × 2^(exponent − 63), the significand with its integer bit set.
inline Extended extended(std::uint64_t significand, int exponent, bool negative = false) {
  return Extended::from_bits(extended_format::normal(negative, exponent, significand));
}

// 2^exponent, from the largest power of two to the least denormal.
inline Extended power_of_two(int exponent, bool negative = false) {
  constexpr int least_normal = 1 - extended_format::exponent_bias;
  if (exponent >= least_normal) return extended(integer_bit, exponent, negative);
  return Extended::from_bits(extended_format::with_sign(
      {std::uint64_t{1} << (63 - (least_normal - exponent)), 0}, negative));
}

inline Extended infinity(bool negative = false) {
  return Extended::from_bits(
      extended_format::with_sign({integer_bit, extended_format::exponent_field}, negative));
}

inline Extended quiet_nan() {
  return Extended::from_bits({0xC000000000000000, extended_format::exponent_field});
}

inline Extended largest_extended(bool negative = false) {
  return extended(~std::uint64_t{0}, extended_format::exponent_bias, negative);
}

// A double converts to extended exactly.
inline Extended ext(double x) {
  if (std::isinf(x)) return infinity(std::signbit(x));
  if (x == 0) return Extended::from_bits(extended_format::with_sign({}, std::signbit(x)));
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);  // in [1/2, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return extended(significand, exponent - 1, std::signbit(x));
}

// How many extended numbers lie from a to b, for two finite numbers of
// the same sign whose exponents differ by at most one; 1000 otherwise.
inline std::uint64_t ulps_apart(Extended a, Extended b) {
  constexpr std::uint64_t far = 1000;
  ExtendedBits x = a.bits();
  ExtendedBits y = b.bits();
  if (extended_format::is_negative(x) != extended_format::is_negative(y)) {
    return x.significand == 0 && y.significand == 0 ? 0 : far;
  }
  if (extended_format::biased_exponent(x) > extended_format::biased_exponent(y)) std::swap(x, y);
  const int gap = extended_format::biased_exponent(y) - extended_format::biased_exponent(x);
  if (gap == 0) {
    return x.significand > y.significand ? x.significand - y.significand
                                         : y.significand - x.significand;
  }
  if (gap > 1) return far;
  // From x up to the power of two, then on in units twice as large.
  return (0 - x.significand) + (y.significand - integer_bit);
}

// Same bits, so +0 and -0 differ.
inline ::testing::AssertionResult same_extended(Extended expected, Extended actual) {
  if (expected.bits() == actual.bits()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected.bits())
                                       << ", got " << ::testing::PrintToString(actual.bits());
}

}  // namespace testing
}  // namespace vortano
