// power and natural_log: computed with the x87 logarithm and two-power
// instructions under settings of their own, and a fault recorded while they
// compute becomes a RunError only once the caller's settings are back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/code_location.h"
#include "runtime/extended.h"
#include "runtime/run_error.h"
#include "runtime/x87.h"

namespace vortano {

namespace {

enum class FunctionFault { none, domain, singularity, overflow };

struct FunctionResult {
  long double value;
  FunctionFault fault;
};

constexpr long double positive_infinity = std::numeric_limits<long double>::infinity();

enum class NumberClass { finite, zero, infinite, nan };

// An extended number taken apart: sign, exponent and the 64-bit
// significand with its explicit integer bit.
struct Operand {
  NumberClass number_class;
  bool negative;
  int exponent;  // unbiased
  std::uint64_t significand;
};

constexpr int exponent_bias = 16383;
constexpr std::uint16_t exponent_field = 0x7FFF;
constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

// Denormals count as zero; an encoding without its integer bit is no number
// the unit computes with.
Operand classify(long double x) {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, &x, sizeof significand);
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&x) + sizeof significand,
              sizeof sign_exponent);
  const int biased = sign_exponent & exponent_field;
  NumberClass number_class = NumberClass::finite;
  if (biased == 0) {
    number_class = NumberClass::zero;
  } else if (biased == exponent_field) {
    number_class = significand == integer_bit ? NumberClass::infinite : NumberClass::nan;
  } else if ((significand & integer_bit) == 0) {
    number_class = NumberClass::nan;
  }
  return Operand{number_class, (sign_exponent & 0x8000) != 0, biased - exponent_bias, significand};
}

// Overflow, underflow and inexact masked; 64-bit precision, nearest rounding
// and affine infinities; the other masks as the caller had them.
std::uint16_t function_control_word(std::uint16_t saved) {
  const auto cleared = static_cast<std::uint16_t>(
      saved & ~(x87::precision_field | x87::rounding_field | x87::affine_infinities));
  return static_cast<std::uint16_t>(cleared | x87::precision_64_bits | x87::rounding_to_nearest |
                                    x87::affine_infinities | x87::overflow | x87::underflow |
                                    x87::inexact);
}

// The frame both functions share: their own settings while the body runs,
// then no flag pending, the caller's settings back, and the fault raised.
template <typename Body>
Extended run_function(Body body) {
  // Loading the control word stalls the unit; under the run's own settings
  // the function's word is the same one, and nothing needs loading.
  const std::uint16_t saved = x87::control_word();
  const std::uint16_t own = function_control_word(saved);
  if (own != saved) x87::set_control_word(own);
  const FunctionResult result = body();
  x87::clear_flags();
  if (own != saved) x87::set_control_word(saved);
  next_code_operation();
  switch (result.fault) {
    case FunctionFault::domain:
    case FunctionFault::singularity:
      raise_run_error(ErrorNumber::illegal_function_call);
    case FunctionFault::overflow:
      raise_run_error(ErrorNumber::overflow);
    case FunctionFault::none:
      break;
  }
  return Extended::from_long_double(result.value);
}

// Beyond this |t| no extended result but zero or infinity exists.
constexpr long double two_power_limit = 32767.5L;

// r = 2^t, negated for an odd power of a negative base.
FunctionResult two_power(long double t, bool negate) {
  if (std::fabs(t) >= two_power_limit) {
    if (t < 0) return {0.0L, FunctionFault::none};
    return {positive_infinity, FunctionFault::overflow};
  }
  // Plain extended steps: inside the function no flag is examined.
  const long double n = x87::round_to_integer(t);
  const long double f = t - n;
  long double r = x87::two_power_minus_one(std::fabs(f)) + 1.0L;
  if (f < 0) r = 1.0L / r;
  if (n != 0) r = x87::scale(r, n);
  if (negate) r = -r;
  return {r, FunctionFault::none};
}

// A negative base takes only integer exponents of magnitude 1 to below 2^64.
FunctionResult power_of_negative(long double x, const Operand& exponent, long double y) {
  if (exponent.exponent < 0 || exponent.exponent >= 64) return {0.0L, FunctionFault::domain};
  const std::uint64_t units_bit = std::uint64_t{1} << (63 - exponent.exponent);
  if ((exponent.significand & (units_bit - 1)) != 0) return {0.0L, FunctionFault::domain};
  const bool odd = (exponent.significand & units_bit) != 0;
  return two_power(x87::y_log2_x(y, -x), odd);
}

// Either operand zero, infinite or not a number.
FunctionResult special_power(const Operand& x, const Operand& y) {
  constexpr FunctionResult one{1.0L, FunctionFault::none};
  constexpr FunctionResult zero{0.0L, FunctionFault::none};
  constexpr FunctionResult domain{0.0L, FunctionFault::domain};
  constexpr FunctionResult singularity{positive_infinity, FunctionFault::singularity};
  constexpr FunctionResult overflow{positive_infinity, FunctionFault::overflow};
  if (x.number_class == NumberClass::nan || y.number_class == NumberClass::nan) return domain;
  switch (x.number_class) {
    case NumberClass::finite:
      if (y.number_class == NumberClass::zero) return one;
      if (x.negative) return domain;
      return y.negative ? zero : overflow;
    case NumberClass::zero:
      if (y.number_class == NumberClass::zero) return one;
      return y.negative ? singularity : zero;
    case NumberClass::infinite:
      if (x.negative || y.number_class == NumberClass::zero) return domain;
      return y.negative ? zero : overflow;
    case NumberClass::nan:
      break;
  }
  return domain;
}

}  // namespace

Extended power(Extended base, Extended exponent) {
  return run_function([x = base.value(), y = exponent.value()]() -> FunctionResult {
    const Operand bx = classify(x);
    const Operand by = classify(y);
    if (bx.number_class != NumberClass::finite || by.number_class != NumberClass::finite) {
      return special_power(bx, by);
    }
    if (bx.negative) return power_of_negative(x, by, y);
    return two_power(x87::y_log2_x(y, x), false);
  });
}

Extended natural_log(Extended x) {
  return run_function([x = x.value()]() -> FunctionResult {
    const Operand operand = classify(x);
    switch (operand.number_class) {
      case NumberClass::zero:
        return {positive_infinity, FunctionFault::singularity};
      case NumberClass::infinite:
        if (operand.negative) break;
        return {positive_infinity, FunctionFault::overflow};
      case NumberClass::finite:
        if (operand.negative) break;
        return {x87::y_log2_x(x87::ln2(), x), FunctionFault::none};
      case NumberClass::nan:
        break;
    }
    return {0.0L, FunctionFault::domain};
  });
}

}  // namespace vortano
