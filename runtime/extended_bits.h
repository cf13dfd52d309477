// The 80-bit extended format as bits: a sign bit and a 15-bit exponent with
// bias 16383, and a 64-bit significand whose integer bit is explicit. Both
// arithmetic backends take and give extended values in this form, so the
// same bits mean the same number on every processor.
#pragma once

#include <cstdint>

namespace vortano {

struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;  // sign in bit 15, biased exponent below

  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

namespace extended_format {

inline constexpr int exponent_bias = 16383;
inline constexpr std::uint16_t sign_bit = 0x8000;
// All ones: an infinity or not a number. Zero: a zero or a denormal.
inline constexpr std::uint16_t exponent_field = 0x7FFF;
inline constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

constexpr bool is_negative(ExtendedBits x) {
  return (x.sign_exponent & sign_bit) != 0;
}
constexpr int biased_exponent(ExtendedBits x) {
  return x.sign_exponent & exponent_field;
}
constexpr bool is_zero(ExtendedBits x) {
  return biased_exponent(x) == 0 && x.significand == 0;
}
constexpr bool is_infinite(ExtendedBits x) {
  return biased_exponent(x) == exponent_field && x.significand == integer_bit;
}
constexpr ExtendedBits with_sign(ExtendedBits x, bool negative) {
  const auto magnitude = static_cast<std::uint16_t>(x.sign_exponent & exponent_field);
  return {x.significand, static_cast<std::uint16_t>(negative ? magnitude | sign_bit : magnitude)};
}

// significand × 2^(exponent − 63) for a significand with its integer bit set.
constexpr ExtendedBits normal(bool negative, int exponent, std::uint64_t significand) {
  return with_sign({significand, static_cast<std::uint16_t>(exponent + exponent_bias)}, negative);
}

}  // namespace extended_format
}  // namespace vortano
