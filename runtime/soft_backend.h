// The arithmetic backend in software, for processors without an x87 unit:
// an extended value is its 80-bit format itself, and every step is computed
// by MPFR at the format's precision and exponent range, with its subnormals
// and its exception flags read after the step. + − × ÷, rounding to an
// integer and scaling are first tried by hand (soft_arithmetic.h), y ×
// log2(x) and 2^x − 1 in fixed point (soft_functions.h): MPFR computes what
// they leave, and the results are the same.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/extended_bits.h"

namespace vortano::soft_backend {

using Value = ExtendedBits;

// The result of one flagged step and the exception flags it raised
// (step_flags.h).
struct Step {
  Value value;
  std::uint16_t status;
};

struct SingleStep {
  float value;
  std::uint16_t status;
};

inline ExtendedBits to_bits(Value x) {
  return x;
}
inline Value from_bits(ExtendedBits bits) {
  return bits;
}

// A single widens to extended exactly: its fraction moves to the top of the
// significand, and a single denormal becomes a normal extended number.
inline Value from_single(float x) {
  using namespace extended_format;
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0;
  const auto exponent = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint64_t fraction = bits & 0x7FFFFF;
  if (exponent == 0xFF) {
    // An infinity; a NaN keeps its payload and becomes quiet.
    const std::uint64_t quiet = fraction == 0 ? 0 : std::uint64_t{1} << 62;
    return with_sign({integer_bit | quiet | fraction << 40, exponent_field}, negative);
  }
  if (exponent != 0) return normal(negative, exponent - 127, integer_bit | fraction << 40);
  if (fraction == 0) return with_sign({}, negative);
  const int shift = std::countl_zero(fraction);
  return normal(negative, (63 - shift) - 149, fraction << shift);
}

inline bool is_zero(Value x) {
  return extended_format::is_zero(x);
}
inline bool is_infinite(Value x) {
  return extended_format::is_infinite(x);
}

// The checked steps, each rounded once to extended (to nearest, ties to
// even), with the format's subnormals.
Step add(Value a, Value b);
Step subtract(Value a, Value b);
Step multiply(Value a, Value b);
Step divide(Value a, Value b);
Step square_root(Value x);
// Rounds to single, with the single's own range and subnormals.
SingleStep store_single(Value x);

// The flags of the last step are always cleared before the next one; this
// leaves none standing now.
void clear_flags();

// The steps of power and natural_log, their flags unexamined.
inline Value plain_add(Value a, Value b) {
  return add(a, b).value;
}
inline Value plain_subtract(Value a, Value b) {
  return subtract(a, b).value;
}
inline Value plain_divide(Value a, Value b) {
  return divide(a, b).value;
}
inline Value magnitude(Value x) {
  return extended_format::with_sign(x, false);
}
inline Value negated(Value x) {
  return extended_format::with_sign(x, !extended_format::is_negative(x));
}
inline bool is_below_zero(Value x) {
  return extended_format::is_negative(x) && !extended_format::is_zero(x);
}
// y × log2(x) for a positive x, rounded once.
Value y_log2_x(Value y, Value x);
Value ln2();
// To the nearest integer, ties to even.
Value round_to_integer(Value x);
// 2^x − 1, rounded once.
Value two_power_minus_one(Value x);
// The same two steps by MPFR alone, which the fixed-point ones fall back
// on and must agree with bit for bit (float_probe compares them).
Value y_log2_x_by_mpfr(Value y, Value x);
Value two_power_minus_one_by_mpfr(Value x);
// x × 2^n for an integer n.
Value scale(Value x, Value n);

// A function computes in the run's settings, and has none of its own to
// put in force.
struct FunctionSettings {};
inline FunctionSettings enter_function() {
  return {};
}
void leave_function(FunctionSettings settings);

// The extended format's exponent range in force, and no flag standing.
void reset_environment();
bool settings_in_force();

}  // namespace vortano::soft_backend
