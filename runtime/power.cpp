// power and natural_log: the special cases and the steps of both functions,
// computed with the backend's logarithm and two-power steps under settings
// of their own; a fault recorded while they compute becomes a RunError only
// once the caller's settings are back.
#include <cstdint>

#include "runtime/code_location.h"
#include "runtime/extended.h"
#include "runtime/extended_bits.h"
#include "runtime/float_backend.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

using Value = float_backend::Value;
using namespace extended_format;

enum class FunctionFault { none, domain, singularity, overflow };

struct FunctionResult {
  Value value;
  FunctionFault fault;
};

Value constant(ExtendedBits bits) {
  return float_backend::from_bits(bits);
}

constexpr ExtendedBits positive_zero{};
constexpr ExtendedBits positive_infinity{integer_bit, exponent_field};
constexpr ExtendedBits one = normal(false, 0, integer_bit);
// Beyond this |t| no extended result but zero or infinity exists: 32767.5.
constexpr ExtendedBits two_power_limit = normal(false, 14, 0xFFFF000000000000);

enum class NumberClass { finite, zero, infinite, nan };

// An extended number taken apart: sign, exponent and the 64-bit
// significand with its explicit integer bit.
struct Operand {
  NumberClass number_class;
  bool negative;
  int exponent;  // unbiased
  std::uint64_t significand;
};

// Denormals count as zero; an encoding without its integer bit is no number
// the functions compute with.
Operand classify(ExtendedBits x) {
  const int biased = biased_exponent(x);
  NumberClass number_class = NumberClass::finite;
  if (biased == 0) {
    number_class = NumberClass::zero;
  } else if (biased == exponent_field) {
    number_class = x.significand == integer_bit ? NumberClass::infinite : NumberClass::nan;
  } else if ((x.significand & integer_bit) == 0) {
    number_class = NumberClass::nan;
  }
  return Operand{number_class, is_negative(x), biased - exponent_bias, x.significand};
}

// |t| ≥ limit for a t that is not NaN: the biased exponent and then the
// significand order them.
bool magnitude_at_least(ExtendedBits t, ExtendedBits limit) {
  const int et = biased_exponent(t);
  const int el = biased_exponent(limit);
  return et != el ? et > el : t.significand >= limit.significand;
}

// The frame both functions share: their own settings while the body runs,
// then no trapped kind's flag pending, the caller's settings back, and the
// fault raised.
template <typename Body>
Extended run_function(Body body) {
  const float_backend::FunctionSettings settings = float_backend::enter_function();
  const FunctionResult result = body();
  float_backend::leave_function(settings);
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
  return Extended::from_value(result.value);
}

// r = 2^t, negated for an odd power of a negative base. Plain extended
// steps: inside the function no flag is examined.
FunctionResult two_power(Value t, bool negate) {
  if (magnitude_at_least(float_backend::to_bits(t), two_power_limit)) {
    if (float_backend::is_below_zero(t)) return {constant(positive_zero), FunctionFault::none};
    return {constant(positive_infinity), FunctionFault::overflow};
  }
  const Value n = float_backend::round_to_integer(t);
  const Value f = float_backend::plain_subtract(t, n);
  Value r = float_backend::plain_add(
      float_backend::two_power_minus_one(float_backend::magnitude(f)), constant(one));
  if (float_backend::is_below_zero(f)) r = float_backend::plain_divide(constant(one), r);
  if (!float_backend::is_zero(n)) r = float_backend::scale(r, n);
  if (negate) r = float_backend::negated(r);
  return {r, FunctionFault::none};
}

// A negative base takes only integer exponents of magnitude 1 to below 2^64.
FunctionResult power_of_negative(Value x, const Operand& exponent, Value y) {
  if (exponent.exponent < 0 || exponent.exponent >= 64) {
    return {constant(positive_zero), FunctionFault::domain};
  }
  const std::uint64_t units_bit = std::uint64_t{1} << (63 - exponent.exponent);
  if ((exponent.significand & (units_bit - 1)) != 0) {
    return {constant(positive_zero), FunctionFault::domain};
  }
  const bool odd = (exponent.significand & units_bit) != 0;
  return two_power(float_backend::y_log2_x(y, float_backend::magnitude(x)), odd);
}

// Either operand zero, infinite or not a number.
FunctionResult special_power(const Operand& x, const Operand& y) {
  const FunctionResult one_result{constant(one), FunctionFault::none};
  const FunctionResult zero{constant(positive_zero), FunctionFault::none};
  const FunctionResult domain{constant(positive_zero), FunctionFault::domain};
  const FunctionResult singularity{constant(positive_infinity), FunctionFault::singularity};
  const FunctionResult overflow{constant(positive_infinity), FunctionFault::overflow};
  if (x.number_class == NumberClass::nan || y.number_class == NumberClass::nan) return domain;
  switch (x.number_class) {
    case NumberClass::finite:
      if (y.number_class == NumberClass::zero) return one_result;
      if (x.negative) return domain;
      return y.negative ? zero : overflow;
    case NumberClass::zero:
      if (y.number_class == NumberClass::zero) return one_result;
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
    const Operand bx = classify(float_backend::to_bits(x));
    const Operand by = classify(float_backend::to_bits(y));
    if (bx.number_class != NumberClass::finite || by.number_class != NumberClass::finite) {
      return special_power(bx, by);
    }
    if (bx.negative) return power_of_negative(x, by, y);
    return two_power(float_backend::y_log2_x(y, x), false);
  });
}

Extended natural_log(Extended x) {
  return run_function([x = x.value()]() -> FunctionResult {
    const Operand operand = classify(float_backend::to_bits(x));
    switch (operand.number_class) {
      case NumberClass::zero:
        return {constant(positive_infinity), FunctionFault::singularity};
      case NumberClass::infinite:
        if (operand.negative) break;
        return {constant(positive_infinity), FunctionFault::overflow};
      case NumberClass::finite:
        if (operand.negative) break;
        return {float_backend::y_log2_x(float_backend::ln2(), x), FunctionFault::none};
      case NumberClass::nan:
        break;
    }
    return {constant(positive_zero), FunctionFault::domain};
  });
}

}  // namespace vortano
