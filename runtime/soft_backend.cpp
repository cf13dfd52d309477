#include "runtime/soft_backend.h"

#include <mpfr.h>

#include <bit>
#include <cstdint>

#include "runtime/soft_arithmetic.h"
#include "runtime/soft_functions.h"
#include "runtime/step_flags.h"

namespace vortano::soft_backend {

namespace {

using namespace extended_format;

constexpr mpfr_prec_t extended_precision = 64;
// MPFR writes a number as m × 2^e with 1/2 ≤ m < 1, one more than the
// exponent of the format's integer bit. The largest extended number lies
// just below 2^16384; the least normal one is 2^-16382 and the least
// denormal 2^-16445, the bottom of the range MPFR rounds subnormals to.
constexpr mpfr_exp_t extended_emax = 16384;
constexpr mpfr_exp_t least_normal_exponent = -16381;
constexpr mpfr_exp_t extended_emin = -16444;

// The same for single: below 2^128, denormals down to 2^-149.
constexpr mpfr_prec_t single_precision = 24;
constexpr mpfr_exp_t single_emax = 128;
constexpr mpfr_exp_t single_emin = -148;

// The format's default NaN, the result of an invalid operation.
constexpr ExtendedBits indefinite{0xC000000000000000, 0xFFFF};

constexpr int limb_bits = GMP_NUMB_BITS;
static_assert(extended_precision % limb_bits == 0, "a significand fills whole limbs");
constexpr int extended_limbs = extended_precision / limb_bits;

// An extended number as an MPFR number of 64 bits, in storage of its own
// (MPFR's custom interface), so that no step allocates.
class Number {
 public:
  Number() { mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, extended_precision, limbs_); }

  explicit Number(ExtendedBits bits) {
    const int biased = biased_exponent(bits);
    std::uint64_t significand = bits.significand;
    int kind = MPFR_REGULAR_KIND;
    mpfr_exp_t exponent = 0;
    if (biased == exponent_field) {
      kind = significand == integer_bit ? MPFR_INF_KIND : MPFR_NAN_KIND;
    } else if (biased == 0 && significand == 0) {
      kind = MPFR_ZERO_KIND;
    } else if (biased == 0) {
      const int shift = std::countl_zero(significand);
      significand <<= shift;
      exponent = least_normal_exponent - shift;
    } else if ((significand & integer_bit) == 0) {
      kind = MPFR_NAN_KIND;  // no number the format computes with
    } else {
      exponent = biased - exponent_bias + 1;
    }
    for (int i = 0; i < extended_limbs; ++i) {
      limbs_[i] = static_cast<mp_limb_t>(significand >> (i * limb_bits));
    }
    mpfr_custom_init_set(value_, is_negative(bits) ? -kind : kind, exponent, extended_precision,
                         limbs_);
  }

  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;

  mpfr_ptr get() { return value_; }

  // The value, which a step has rounded to the format, as the format's bits.
  ExtendedBits bits() const {
    if (mpfr_nan_p(value_)) return indefinite;
    const bool negative = mpfr_signbit(value_) != 0;
    if (mpfr_inf_p(value_)) return with_sign({integer_bit, exponent_field}, negative);
    if (mpfr_zero_p(value_)) return with_sign({}, negative);
    std::uint64_t significand = 0;
    for (int i = 0; i < extended_limbs; ++i) {
      significand |= static_cast<std::uint64_t>(limbs_[i]) << (i * limb_bits);
    }
    const mpfr_exp_t exponent = mpfr_get_exp(value_);
    if (exponent >= least_normal_exponent) {
      return normal(negative, static_cast<int>(exponent - 1), significand);
    }
    return with_sign({significand >> (least_normal_exponent - exponent), 0}, negative);
  }

 private:
  mp_limb_t limbs_[extended_limbs];
  mpfr_t value_;
};

// A number of more than extended precision for the inner values of the
// function steps, made once.
class WideNumber {
 public:
  explicit WideNumber(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  ~WideNumber() { mpfr_clear(value_); }
  WideNumber(const WideNumber&) = delete;
  WideNumber& operator=(const WideNumber&) = delete;

  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

std::uint16_t step_status(mpfr_flags_t flags) {
  std::uint16_t status = 0;
  if (flags & MPFR_FLAGS_NAN) status |= step_flags::invalid;
  if (flags & MPFR_FLAGS_DIVBY0) status |= step_flags::zero_divide;
  if (flags & MPFR_FLAGS_OVERFLOW) status |= step_flags::overflow;
  if (flags & MPFR_FLAGS_UNDERFLOW) status |= step_flags::underflow;
  if (flags & MPFR_FLAGS_INEXACT) status |= step_flags::inexact;
  return status;
}

void set_exponent_range(mpfr_exp_t emin, mpfr_exp_t emax) {
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
}

// Rounds a result that MPFR rounded to 64 bits once more, to the format's
// subnormals where it lies among them; the ternary value of the first
// rounding keeps this from rounding twice.
ExtendedBits rounded(Number& result, int ternary) {
  mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
  return result.bits();
}

using BinaryOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Step binary_step(BinaryOperation operation, Value a, Value b) {
  Number x(a);
  Number y(b);
  Number result;
  mpfr_flags_clear(MPFR_FLAGS_ALL);
  const int ternary = operation(result.get(), x.get(), y.get(), MPFR_RNDN);
  const ExtendedBits value = rounded(result, ternary);
  return {value, step_status(mpfr_flags_save())};
}

// Rounds a value computed with more precision, and in MPFR's widest
// exponent range, once to extended.
ExtendedBits rounded_from_wide(mpfr_srcptr wide) {
  Number result;
  int ternary = mpfr_set(result.get(), wide, MPFR_RNDN);
  set_exponent_range(extended_emin, extended_emax);
  ternary = mpfr_check_range(result.get(), ternary, MPFR_RNDN);
  return rounded(result, ternary);
}

void widen_exponent_range() {
  set_exponent_range(mpfr_get_emin_min(), mpfr_get_emax_max());
}

}  // namespace

namespace {

// A step by hand: it raised no flag but inexact.
Step by_hand(const soft_arithmetic::Rounded& result) {
  return {result.value, result.inexact ? step_flags::inexact : std::uint16_t{0}};
}

}  // namespace

Step add(Value a, Value b) {
  if (const auto result = soft_arithmetic::add(a, b)) return by_hand(*result);
  return binary_step(mpfr_add, a, b);
}

Step subtract(Value a, Value b) {
  if (const auto result = soft_arithmetic::subtract(a, b)) return by_hand(*result);
  return binary_step(mpfr_sub, a, b);
}

Step multiply(Value a, Value b) {
  if (const auto result = soft_arithmetic::multiply(a, b)) return by_hand(*result);
  return binary_step(mpfr_mul, a, b);
}

Step divide(Value a, Value b) {
  if (const auto result = soft_arithmetic::divide(a, b)) return by_hand(*result);
  return binary_step(mpfr_div, a, b);
}

Step square_root(Value x) {
  Number operand(x);
  Number result;
  mpfr_flags_clear(MPFR_FLAGS_ALL);
  const int ternary = mpfr_sqrt(result.get(), operand.get(), MPFR_RNDN);
  const ExtendedBits value = rounded(result, ternary);
  return {value, step_status(mpfr_flags_save())};
}

SingleStep store_single(Value x) {
  Number source(x);
  mp_limb_t limbs[1];
  static_assert(single_precision <= limb_bits, "a single's significand fits one limb");
  mpfr_t single;
  mpfr_custom_init_set(single, MPFR_ZERO_KIND, 0, single_precision, limbs);
  mpfr_flags_clear(MPFR_FLAGS_ALL);
  int ternary = mpfr_set(single, source.get(), MPFR_RNDN);
  // In the single's range: beyond it an overflow, below it its denormals.
  set_exponent_range(single_emin, single_emax);
  ternary = mpfr_check_range(single, ternary, MPFR_RNDN);
  mpfr_subnormalize(single, ternary, MPFR_RNDN);
  set_exponent_range(extended_emin, extended_emax);
  const float value = mpfr_get_flt(single, MPFR_RNDN);
  return {value, step_status(mpfr_flags_save())};
}

void clear_flags() {
  mpfr_flags_clear(MPFR_FLAGS_ALL);
}

namespace {

// True when the product y × log2(x), with log2(x) computed at the
// logarithm's precision and the product formed exactly, is known to round
// to the extended number that the exact product rounds to. The logarithm is
// off by at most half a unit in its last place, the product then by less
// than 2^(EXP(product) − precision).
bool product_rounds_once(mpfr_ptr logarithm, mpfr_ptr product, mpfr_srcptr y, mpfr_srcptr x) {
  const bool exact = mpfr_log2(logarithm, x, MPFR_RNDN) == 0;
  mpfr_mul(product, y, logarithm, MPFR_RNDN);
  return exact || !mpfr_regular_p(product) ||
         mpfr_can_round(product, mpfr_get_prec(logarithm) - 1, MPFR_RNDN, MPFR_RNDZ,
                        extended_precision + 1);
}

}  // namespace

Value y_log2_x(Value y, Value x) {
  if (const auto result = soft_functions::y_log2_x(y, x)) return *result;
  return y_log2_x_by_mpfr(y, x);
}

// Ziv's strategy: 128 bits of the logarithm nearly always suffice; where
// they do not, the precision doubles until they do.
Value y_log2_x_by_mpfr(Value y, Value x) {
  constexpr mpfr_prec_t first_precision = 128;
  static WideNumber logarithm(first_precision);
  static WideNumber product(first_precision + extended_precision);
  Number factor(y);
  Number operand(x);
  widen_exponent_range();
  if (product_rounds_once(logarithm.get(), product.get(), factor.get(), operand.get())) {
    return rounded_from_wide(product.get());
  }
  for (mpfr_prec_t precision = 2 * first_precision;; precision *= 2) {
    WideNumber more_logarithm(precision);
    WideNumber more_product(precision + extended_precision);
    if (product_rounds_once(more_logarithm.get(), more_product.get(), factor.get(),
                            operand.get())) {
      return rounded_from_wide(more_product.get());
    }
  }
}

Value ln2() {
  static const ExtendedBits value = [] {
    Number result;
    const int ternary = mpfr_const_log2(result.get(), MPFR_RNDN);
    return rounded(result, ternary);
  }();
  return value;
}

Value round_to_integer(Value x) {
  if (const auto result = soft_arithmetic::round_to_integer(x)) return *result;
  Number operand(x);
  Number result;
  return rounded(result, mpfr_rint(result.get(), operand.get(), MPFR_RNDN));
}

Value two_power_minus_one(Value x) {
  if (const auto result = soft_functions::two_power_minus_one(x)) return *result;
  return two_power_minus_one_by_mpfr(x);
}

Value two_power_minus_one_by_mpfr(Value x) {
  Number operand(x);
  Number result;
  return rounded(result, mpfr_exp2m1(result.get(), operand.get(), MPFR_RNDN));
}

Value scale(Value x, Value n) {
  if (const auto result = soft_arithmetic::scale(x, n)) return *result;
  Number operand(x);
  Number power(n);
  Number result;
  const long exponent = mpfr_get_si(power.get(), MPFR_RNDN);
  return rounded(result, mpfr_mul_2si(result.get(), operand.get(), exponent, MPFR_RNDN));
}

void leave_function(FunctionSettings) {
  mpfr_flags_clear(MPFR_FLAGS_ALL);
}

void reset_environment() {
  set_exponent_range(extended_emin, extended_emax);
  mpfr_flags_clear(MPFR_FLAGS_ALL);
}

bool settings_in_force() {
  return mpfr_get_emin() == extended_emin && mpfr_get_emax() == extended_emax;
}

}  // namespace vortano::soft_backend
