// Unsigned 128-bit integers for the software functions' fixed-point
// arithmetic, on every target: the compiler's own 64 × 64 → 128 product
// where it has one, else four 32-bit products (GCC on 32-bit ARM has no
// 128-bit integer).
#pragma once

#include <bit>
#include <cstdint>

namespace vortano::wide {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend bool operator==(const Uint128&, const Uint128&) = default;
};

// The 256-bit product of two Uint128.
struct Uint256 {
  Uint128 high;
  Uint128 low;
};

#if defined(__SIZEOF_INT128__)
__extension__ using NativeUint128 = unsigned __int128;
#endif

// The product from four 32-bit products, for targets without a 128-bit
// integer (and compared with the native one in the tests).
inline Uint128 multiply_by_halves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFF;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFF;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  // Below 2^34: three terms each under 2^32.
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFF)};
}

inline Uint128 multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const NativeUint128 product = static_cast<NativeUint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  return multiply_by_halves(a, b);
#endif
}

inline Uint128 add(Uint128 a, Uint128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

// a − b, modulo 2^128.
inline Uint128 subtract(Uint128 a, Uint128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

inline bool less(Uint128 a, Uint128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

inline bool is_zero(Uint128 a) {
  return (a.high | a.low) == 0;
}

// For a shift of 0 to 127.
inline Uint128 shift_left(Uint128 a, int shift) {
  if (shift == 0) return a;
  if (shift >= 64) return {a.low << (shift - 64), 0};
  return {(a.high << shift) | (a.low >> (64 - shift)), a.low << shift};
}

// For a shift of 0 to 127; the bits shifted out are lost.
inline Uint128 shift_right(Uint128 a, int shift) {
  if (shift == 0) return a;
  if (shift >= 64) return {0, a.high >> (shift - 64)};
  return {a.high >> shift, (a.low >> shift) | (a.high << (64 - shift))};
}

// The leading zeros of a nonzero value.
inline int leading_zeros(Uint128 a) {
  return a.high != 0 ? std::countl_zero(a.high) : 64 + std::countl_zero(a.low);
}

inline Uint256 multiply(Uint128 a, Uint128 b) {
  const Uint128 low_low = multiply(a.low, b.low);
  const Uint128 low_high = multiply(a.low, b.high);
  const Uint128 high_low = multiply(a.high, b.low);
  const Uint128 high_high = multiply(a.high, b.high);
  // The middle column: the upper half of low × low and both cross products.
  const Uint128 middle =
      add(add(Uint128{0, low_low.high}, Uint128{0, low_high.low}), Uint128{0, high_low.low});
  const Uint128 upper = add(add(high_high, Uint128{0, low_high.high}),
                            add(Uint128{0, high_low.high}, Uint128{0, middle.high}));
  return {upper, {middle.low, low_low.low}};
}

// (a × b) / 2^128, truncated.
inline Uint128 multiply_high(Uint128 a, Uint128 b) {
  return multiply(a, b).high;
}

// (a × b) / 2^127, truncated: the product of two numbers with 127 fraction
// bits, which the caller keeps below 2.
inline Uint128 multiply_fraction(Uint128 a, Uint128 b) {
  const Uint256 product = multiply(a, b);
  return {(product.high.high << 1) | (product.high.low >> 63),
          (product.high.low << 1) | (product.low.high >> 63)};
}

}  // namespace vortano::wide
