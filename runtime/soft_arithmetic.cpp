#include "runtime/soft_arithmetic.h"

#include <cstdint>

#include "runtime/wide_uint.h"

namespace vortano::soft_arithmetic {

namespace {

using namespace extended_format;
using wide::Uint128;

struct Operand {
  bool negative;
  int exponent;  // unbiased
  std::uint64_t significand;
};

std::optional<Operand> normal_operand(ExtendedBits x) {
  const int biased = biased_exponent(x);
  if (biased == 0 || biased == exponent_field || (x.significand & integer_bit) == 0) {
    return std::nullopt;
  }
  return Operand{is_negative(x), biased - exponent_bias, x.significand};
}

// value × 2^(exponent − 127) for a value with its top bit set, rounded to 64
// bits. A result below 2^-16381 goes to MPFR, which alone knows its
// subnormals and underflow; one beyond the range too, for its overflow.
std::optional<Rounded> rounded(bool negative, int exponent, Uint128 value) {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (exponent < 2 - exponent_bias) return std::nullopt;
  std::uint64_t significand = value.high;
  const std::uint64_t below = value.low;
  if (below > half || (below == half && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = integer_bit;
      ++exponent;
    }
  }
  if (exponent > exponent_bias) return std::nullopt;
  return Rounded{normal(negative, exponent, significand), below != 0};
}

// |a| + |b| or |a| − |b|, with the sign of a for the sum. The larger
// magnitude's significand sits at bits 125 to 62, leaving a bit for the
// carry; the smaller one is shifted under it, and bits it loses are kept as
// one bit at the bottom, 61 or more places under the rounding bit, where
// it decides ties and inexactness as the lost bits do. A difference that
// loses bits is one less, plus that bit: the exact difference lies between.
std::optional<Rounded> add_magnitudes(Operand a, Operand b, bool subtract) {
  const bool a_larger =
      a.exponent != b.exponent ? a.exponent > b.exponent : a.significand >= b.significand;
  const Operand& large = a_larger ? a : b;
  const Operand& small = a_larger ? b : a;
  const bool negative = subtract && !a_larger ? !a.negative : a.negative;
  const int apart = large.exponent - small.exponent;
  const Uint128 top = wide::shift_left(Uint128{0, large.significand}, 62);
  Uint128 under;
  bool lost = false;
  if (apart < 126) {
    const Uint128 shifted = wide::shift_left(Uint128{0, small.significand}, 62);
    under = wide::shift_right(shifted, apart);
    lost = apart > 62 && !(wide::shift_left(under, apart) == shifted);
  } else {
    lost = true;
  }
  Uint128 sum;
  if (subtract) {
    sum = wide::subtract(top, under);
    if (lost) sum = wide::subtract(sum, Uint128{0, 1});
    // Equal magnitudes: +0, exactly.
    if (wide::is_zero(sum)) return Rounded{{}, false};
  } else {
    sum = wide::add(top, under);
  }
  if (lost) sum.low |= 1;
  const int shift = wide::leading_zeros(sum);
  return rounded(negative, large.exponent + 2 - shift, wide::shift_left(sum, shift));
}

std::optional<Rounded> signed_sum(ExtendedBits a, ExtendedBits b, bool negate_b) {
  const std::optional<Operand> x = normal_operand(a);
  std::optional<Operand> y = normal_operand(b);
  if (!x || !y) return std::nullopt;
  if (negate_b) y->negative = !y->negative;
  return add_magnitudes(*x, *y, x->negative != y->negative);
}

}  // namespace

std::optional<Rounded> add(ExtendedBits a, ExtendedBits b) {
  return signed_sum(a, b, false);
}

std::optional<Rounded> subtract(ExtendedBits a, ExtendedBits b) {
  return signed_sum(a, b, true);
}

std::optional<Rounded> multiply(ExtendedBits a, ExtendedBits b) {
  const std::optional<Operand> x = normal_operand(a);
  const std::optional<Operand> y = normal_operand(b);
  if (!x || !y) return std::nullopt;
  const Uint128 product = wide::multiply(x->significand, y->significand);
  const bool negative = x->negative != y->negative;
  if (product.high >> 63) return rounded(negative, x->exponent + y->exponent + 1, product);
  return rounded(negative, x->exponent + y->exponent, wide::shift_left(product, 1));
}

std::optional<Rounded> divide(ExtendedBits a, ExtendedBits b) {
#if defined(__SIZEOF_INT128__)
  const std::optional<Operand> x = normal_operand(a);
  const std::optional<Operand> y = normal_operand(b);
  if (!x || !y) return std::nullopt;
  const bool negative = x->negative != y->negative;
  // The quotient of the significands with 64 fraction bits: 65 bits where
  // the dividend's is the larger, else 64 and one more from the remainder;
  // a remainder left becomes a bit at the bottom.
  const wide::NativeUint128 dividend = static_cast<wide::NativeUint128>(x->significand) << 64;
  const auto quotient = static_cast<wide::NativeUint128>(dividend / y->significand);
  const auto remainder = static_cast<std::uint64_t>(dividend % y->significand);
  Uint128 value;
  int exponent = x->exponent - y->exponent;
  bool lost = remainder != 0;
  if (x->significand >= y->significand) {
    value = wide::shift_left(
        Uint128{static_cast<std::uint64_t>(quotient >> 64), static_cast<std::uint64_t>(quotient)},
        63);
  } else {
    const std::uint64_t rest = y->significand - remainder;
    const bool next_bit = remainder >= rest;
    lost = next_bit ? remainder != rest : remainder != 0;
    value = Uint128{static_cast<std::uint64_t>(quotient), next_bit ? integer_bit : 0};
    --exponent;
  }
  if (lost) value.low |= 1;
  return rounded(negative, exponent, value);
#else
  (void)a;
  (void)b;
  return std::nullopt;
#endif
}

std::optional<ExtendedBits> round_to_integer(ExtendedBits x) {
  const std::optional<Operand> operand = normal_operand(x);
  if (!operand) return std::nullopt;
  const bool negative = operand->negative;
  const int exponent = operand->exponent;
  const std::uint64_t significand = operand->significand;
  if (exponent >= 63) return x;
  if (exponent <= -2 || (exponent == -1 && significand == integer_bit)) {
    return with_sign({}, negative);  // below one half, or one half: to 0, its sign kept
  }
  if (exponent == -1) return normal(negative, 0, integer_bit);
  const int fraction_bits = 63 - exponent;
  const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
  const std::uint64_t fraction = significand & ((half << 1) - 1);
  std::uint64_t whole = significand >> fraction_bits;
  if (fraction > half || (fraction == half && (whole & 1) != 0)) ++whole;
  if (whole >> (exponent + 1)) return normal(negative, exponent + 1, integer_bit);
  return normal(negative, exponent, whole << fraction_bits);
}

std::optional<ExtendedBits> scale(ExtendedBits x, ExtendedBits n) {
  const std::optional<Operand> operand = normal_operand(x);
  const std::optional<Operand> power = normal_operand(n);
  if (!operand || !power || power->exponent > 30) return std::nullopt;
  if (power->exponent < 0) return std::nullopt;  // no integer
  const int fraction_bits = 63 - power->exponent;
  if ((power->significand & ((std::uint64_t{1} << fraction_bits) - 1)) != 0) return std::nullopt;
  const auto magnitude = static_cast<int>(power->significand >> fraction_bits);
  const int exponent = operand->exponent + (power->negative ? -magnitude : magnitude);
  if (exponent < 1 - exponent_bias || exponent > exponent_bias) return std::nullopt;
  return normal(operand->negative, exponent, operand->significand);
}

}  // namespace vortano::soft_arithmetic
