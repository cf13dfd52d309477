#include "runtime/soft_functions.h"

#include <mpfr.h>

#include <bit>
#include <cstdint>

#include "runtime/wide_uint.h"

namespace vortano::soft_functions {

namespace {

using namespace extended_format;
using wide::Uint128;

// Fixed-point numbers below are Uint128 with 127 fraction bits (Q1.127)
// unless said otherwise; "units" are units of their last place.

// A positive number known to within an error: significand × 2^(exponent −
// 127) with the significand from 2^127 to below 2^128, off by at most
// `error` units of its last place.
struct Approximation {
  Uint128 significand;
  int exponent;
  std::uint64_t error;
};

// An error no rounding test passes with, which the errors saturate at.
constexpr std::uint64_t too_far = std::uint64_t{1} << 62;

// The product truncated to 128 bits. With a and b below 2^128 and the
// product shifted down by 127 or 128 bits, a's error of ea and b's of eb
// become at most 2(ea + eb) + ea × eb / 2^127 units, and the truncation adds
// less than one.
Approximation product(const Approximation& a, const Approximation& b) {
  const wide::Uint256 p = wide::multiply(a.significand, b.significand);
  const std::uint64_t error =
      a.error < too_far && b.error < too_far ? 2 * (a.error + b.error) + 2 : too_far;
  if (p.high.high >> 63) return {p.high, a.exponent + b.exponent + 1, error};
  return {{(p.high.high << 1) | (p.high.low >> 63), (p.high.low << 1) | (p.low.high >> 63)},
          a.exponent + b.exponent,
          error};
}

// A nonzero fixed-point value with `fraction_bits` fraction bits, off by at
// most `error` units.
Approximation from_fixed(Uint128 value, int fraction_bits, std::uint64_t error) {
  const int shift = wide::leading_zeros(value);
  std::uint64_t scaled = 0;
  if (error != 0) scaled = shift + std::bit_width(error) < 60 ? error << shift : too_far;
  return {wide::shift_left(value, shift), 127 - shift - fraction_bits, scaled};
}

Approximation from_extended(ExtendedBits x) {
  return {{x.significand, 0}, biased_exponent(x) - exponent_bias, 0};
}

// Ziv's rounding test: the value rounds to nearest at 64 bits as its
// approximation does unless the 64 bits below the kept ones lie within the
// error of one half, the midpoint between two extended numbers. Below a
// power of two the midpoints lie 2^62 units away, beyond any error allowed.
std::optional<ExtendedBits> rounded(const Approximation& a, bool negative) {
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (a.error >= too_far) return std::nullopt;
  const std::uint64_t below = a.significand.low;
  const std::uint64_t distance = below >= half ? below - half : half - below;
  if (distance <= a.error) return std::nullopt;
  std::uint64_t significand = a.significand.high;
  int exponent = a.exponent;
  if (below > half && ++significand == 0) {
    significand = integer_bit;
    ++exponent;
  }
  // An overflow or a subnormal result goes to MPFR.
  if (exponent < 1 - exponent_bias || exponent > exponent_bias) return std::nullopt;
  return normal(negative, exponent, significand);
}

bool is_normal(ExtendedBits x) {
  const int biased = biased_exponent(x);
  return biased != 0 && biased != exponent_field && (x.significand & integer_bit) != 0;
}

// The logarithm: x = m × 2^e with 1 ≤ m < 2, and c = 1 + i/128 the nearest
// center to m, |m − c| ≤ 2^-8. With k the reciprocal 1/c rounded to 16
// bits, r = m × k − 1 is exact in 128 bits, |r| ≤ 2^-8 + 2^-16, and
//   log2 x = e − log2 k + log2(1 + r),
// the table holding −log2 k. For i = 0 and i = 128, k is 1 and 1/2.
constexpr int log_centers = 128;
constexpr int log_fraction_bits = 112;  // the sum: 15 bits of exponent and a sign
// log(1 + r) = r × Σ (−r)^k / (k + 1), the sum to k = 15: the next term is
// below 2^-127.8 / 17.
constexpr int log_terms = 16;

// 2^x − 1 for 0 < x ≤ 1/2: j = round(64 x) and d = x − j/64, |d| ≤ 1/128;
//   2^x − 1 = (2^(j/64) − 1) + 2^(j/64) × (e^z − 1),  z = d × ln 2,
// with e^z − 1 = z × Σ z^k / (k + 1)!, the sum to k = 12: with |z| ≤ 2^-7.5
// the next term is below 2^-134.
constexpr int two_power_steps = 64;
constexpr int exp_terms = 13;

struct Tables {
  std::uint32_t reciprocal[log_centers + 1];    // 2^16 k
  Uint128 log2_of_reciprocal[log_centers + 1];  // −log2(k), 112 fraction bits
  Uint128 log_series[log_terms];                // 1/(k + 1)
  Uint128 log2_e;
  Uint128 two_power[two_power_steps / 2 + 1];            // 2^(j/64)
  Uint128 two_power_minus_one[two_power_steps / 2 + 1];  // 2^(j/64) − 1
  Uint128 exp_series[exp_terms];                         // 1/(k + 1)!
  Uint128 ln2;
};

// The constants rounded to nearest from 320 bits: each off by at most half
// a unit. MPFR computes them once, at the first step.
class ConstantMaker {
 public:
  ConstantMaker() { mpfr_inits2(320, value_, work_, part_, static_cast<mpfr_ptr>(nullptr)); }
  ~ConstantMaker() { mpfr_clears(value_, work_, part_, static_cast<mpfr_ptr>(nullptr)); }
  ConstantMaker(const ConstantMaker&) = delete;
  ConstantMaker& operator=(const ConstantMaker&) = delete;

  mpfr_ptr value() { return value_; }

  // The value, which lies in [0, 2), with `fraction_bits` fraction bits.
  Uint128 fixed(int fraction_bits) {
    mpfr_mul_2si(work_, value_, fraction_bits, MPFR_RNDN);
    mpfr_rint(work_, work_, MPFR_RNDN);
    std::uint64_t words[2] = {};
    // In 32-bit pieces: unsigned long has 32 bits on some targets.
    for (int piece = 3; piece >= 0; --piece) {
      mpfr_div_2ui(part_, work_, 32 * piece, MPFR_RNDN);
      mpfr_rint_floor(part_, part_, MPFR_RNDN);
      const std::uint64_t bits = mpfr_get_ui(part_, MPFR_RNDN) & 0xFFFFFFFF;
      words[piece / 2] |= bits << (32 * (piece % 2));
      mpfr_mul_2ui(part_, part_, 32 * piece, MPFR_RNDN);
      mpfr_sub(work_, work_, part_, MPFR_RNDN);
    }
    return {words[1], words[0]};
  }

 private:
  mpfr_t value_;
  mpfr_t work_;
  mpfr_t part_;
};

Tables make_tables() {
  Tables tables{};
  ConstantMaker maker;
  mpfr_ptr v = maker.value();
  for (int i = 0; i <= log_centers; ++i) {
    // round(2^16 × 128 / (128 + i))
    const std::uint32_t reciprocal = ((std::uint32_t{1} << 24) / (128 + i) + 1) / 2;
    tables.reciprocal[i] = reciprocal;
    mpfr_set_ui_2exp(v, reciprocal, -16, MPFR_RNDN);
    mpfr_log2(v, v, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
    tables.log2_of_reciprocal[i] = maker.fixed(log_fraction_bits);
  }
  for (int k = 0; k < log_terms; ++k) {
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, k + 1, MPFR_RNDN);
    tables.log_series[k] = maker.fixed(127);
  }
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_ui_div(v, 1, v, MPFR_RNDN);
  tables.log2_e = maker.fixed(127);
  for (int j = 0; j <= two_power_steps / 2; ++j) {
    mpfr_set_ui_2exp(v, j, -6, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    tables.two_power[j] = maker.fixed(127);
    mpfr_sub_ui(v, v, 1, MPFR_RNDN);
    tables.two_power_minus_one[j] = maker.fixed(127);
  }
  mpfr_set_ui(v, 1, MPFR_RNDN);
  for (int k = 0; k < exp_terms; ++k) {
    mpfr_div_ui(v, v, k + 1, MPFR_RNDN);
    tables.exp_series[k] = maker.fixed(127);
  }
  mpfr_const_log2(v, MPFR_RNDN);
  tables.ln2 = maker.fixed(127);
  mpfr_flags_clear(MPFR_FLAGS_ALL);
  return tables;
}

const Tables& tables() {
  static const Tables made = make_tables();
  return made;
}

// Σ c_k (±z)^k by Horner's rule, z ≥ 0 with 128 fraction bits, below 2^-7:
// every partial sum lies between 0 and 2, so the minus sign never wraps.
// Each step adds at most half a unit for its coefficient and one for the
// truncated product, and the error so far shrinks by z: at most 1.6 units.
Uint128 series(const Uint128* coefficients, int terms, Uint128 z, bool alternating) {
  Uint128 sum = coefficients[terms - 1];
  for (int k = terms - 2; k >= 0; --k) {
    const Uint128 step = wide::multiply_high(z, sum);
    sum = alternating ? wide::subtract(coefficients[k], step) : wide::add(coefficients[k], step);
  }
  return sum;
}

}  // namespace

std::optional<ExtendedBits> y_log2_x(ExtendedBits y, ExtendedBits x) {
  if (!is_normal(y) || !is_normal(x) || is_negative(x)) return std::nullopt;
  const Tables& t = tables();
  const int e = biased_exponent(x) - exponent_bias;
  const std::uint64_t s = x.significand;
  const int i = static_cast<int>((s - integer_bit + (std::uint64_t{1} << 55)) >> 56);
  // m × 2^16 k with 63 + 16 fraction bits, and |r| from it.
  const Uint128 scaled = wide::multiply(s, t.reciprocal[i]);
  constexpr Uint128 unit{std::uint64_t{1} << 15, 0};
  const bool r_negative = wide::less(scaled, unit);
  const Uint128 r_magnitude =
      r_negative ? wide::subtract(unit, scaled) : wide::subtract(scaled, unit);
  const Uint128 r = wide::shift_left(r_magnitude, 128 - 79);  // 128 fraction bits
  // log2(1 + r) / r: the series (1.6 units) times log2 e (half a unit), at
  // most 1.6 × 1.45 + 0.5 + 1 < 5 units.
  const Uint128 quotient =
      wide::multiply_fraction(series(t.log_series, log_terms, r, !r_negative), t.log2_e);
  const bool negative_y = is_negative(y);
  if ((i == 0 && e == 0) || (i == log_centers && e == -1)) {
    // x next to 1: log2 x = log2(1 + r), relative to |r|, which is exact.
    if (wide::is_zero(r_magnitude)) return std::nullopt;  // x = 1
    const Approximation logarithm =
        product(from_fixed(r_magnitude, 79, 0), from_fixed(quotient, 127, 5));
    return rounded(product(from_extended(y), logarithm), negative_y != r_negative);
  }
  // Elsewhere |log2 x| ≥ 2^-9, and the sum is taken in fixed point with
  // 112 fraction bits, two's complement: log2(1 + r) is off by at most
  // |r| × 5 + 1 units of 127 bits, so by 1.01 units of 112 bits, and the
  // table value by half a unit: at most 2 units.
  const Uint128 small =
      wide::shift_right(wide::multiply_high(r, quotient), 127 - log_fraction_bits);
  Uint128 sum{static_cast<std::uint64_t>(static_cast<std::int64_t>(e)) << 48, 0};
  sum = wide::add(sum, t.log2_of_reciprocal[i]);
  sum = r_negative ? wide::subtract(sum, small) : wide::add(sum, small);
  const bool negative_log = (sum.high >> 63) != 0;
  if (negative_log) sum = wide::subtract(Uint128{}, sum);
  const Approximation logarithm = from_fixed(sum, log_fraction_bits, 2);
  return rounded(product(from_extended(y), logarithm), negative_y != negative_log);
}

std::optional<ExtendedBits> two_power_minus_one(ExtendedBits x) {
  if (!is_normal(x) || is_negative(x)) return std::nullopt;
  const int e = biased_exponent(x) - exponent_bias;
  const std::uint64_t s = x.significand;
  if (e > -1 || (e == -1 && s != integer_bit)) return std::nullopt;  // beyond 1/2
  const Tables& t = tables();
  if (e <= -8) {
    // j = 0: 2^x − 1 = x × ln 2 × Σ z^k/(k + 1)!, relative to x. z is x ln 2
    // truncated to 128 fraction bits, off by at most two units, which moves
    // the sum by at most one unit of 127 bits; with the series' 1.6 units
    // the sum is off by 3, and times ln 2 by at most 3 × 0.7 + 0.5 + 1 < 4.
    const int shift = e + 65;  // x × 2^128 = s × 2^shift
    Uint128 x_fixed;
    if (shift >= 0) {
      x_fixed = wide::shift_left(Uint128{0, s}, shift);
    } else if (shift > -64) {
      x_fixed = Uint128{0, s >> -shift};
    }
    const Uint128 z = wide::multiply_fraction(x_fixed, t.ln2);
    const Uint128 sum = series(t.exp_series, exp_terms, z, false);
    const Approximation factor = from_fixed(wide::multiply_fraction(t.ln2, sum), 127, 4);
    return rounded(product(from_extended(x), factor), false);
  }
  // j from 1 to 32; x and d exact with 128 fraction bits.
  const int j = static_cast<int>(((s >> (56 - e)) + 1) >> 1);
  const Uint128 x_fixed = wide::shift_left(Uint128{0, s}, e + 65);
  const Uint128 grid{static_cast<std::uint64_t>(j) << 58, 0};
  const bool d_negative = wide::less(x_fixed, grid);
  const Uint128 d = d_negative ? wide::subtract(grid, x_fixed) : wide::subtract(x_fixed, grid);
  // z off by at most one unit of 128 bits, the series then by 3 units;
  // e^z − 1 by 3 z + 0.5 + 1 < 1.6, times 2^(j/64) by 1.6 × 1.42 + 1 < 3.3,
  // and with the table's half unit the sum by at most 4 units. The sum is
  // at least 2^(1/128) − 1.
  const Uint128 z = wide::multiply_fraction(d, t.ln2);
  const Uint128 exp_minus_one =
      wide::multiply_high(z, series(t.exp_series, exp_terms, z, d_negative));
  const Uint128 scaled = wide::multiply_fraction(t.two_power[j], exp_minus_one);
  const Uint128 sum = d_negative ? wide::subtract(t.two_power_minus_one[j], scaled)
                                 : wide::add(t.two_power_minus_one[j], scaled);
  return rounded(from_fixed(sum, 127, 4), false);
}

}  // namespace vortano::soft_functions
