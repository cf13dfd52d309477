// Extended-precision arithmetic with the program's fault rules: every add,
// subtract, multiply, divide and square root, and every store into a single,
// tests the floating-point flags that step raised and turns a fault into a
// RunError (5, 6 or 11).
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/code_location.h"
#include "runtime/x87.h"

namespace vortano {

class Extended {
 public:
  Extended() = default;
  // A single converts to extended exactly.
  Extended(float value) : value_(value) {}  // NOLINT(google-explicit-constructor)
  static Extended from_long_double(long double value) {
    Extended x;
    x.value_ = value;
    return x;
  }

  long double value() const { return value_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);

 private:
  long double value_ = 0.0L;
};

// Rounds to single (to nearest, ties to even); an overflow raises RunError 6.
float store_single(Extended value);

Extended square_root(Extended x);
Extended power(Extended base, Extended exponent);
Extended natural_log(Extended x);

// The checked steps are inline: a formula's steps then keep their values in
// the floating-point registers, where a call would spill them to memory.
namespace extended_detail {

enum class StepKind { arithmetic, square_root };

// Turns the flags of a step that faulted into its RunError (extended.cpp).
[[noreturn]] void raise_step_fault(std::uint16_t status, StepKind kind);

inline void check_step(std::uint16_t status, StepKind kind) {
  next_code_operation();
  if ((status & x87::faults) != 0) raise_step_fault(status, kind);
}

inline Extended checked(x87::Step step) {
  check_step(step.status, StepKind::arithmetic);
  return Extended::from_long_double(step.value);
}

}  // namespace extended_detail

inline Extended operator+(Extended a, Extended b) {
  return extended_detail::checked(x87::add(a.value_, b.value_));
}

inline Extended operator-(Extended a, Extended b) {
  return extended_detail::checked(x87::subtract(a.value_, b.value_));
}

inline Extended operator*(Extended a, Extended b) {
  return extended_detail::checked(x87::multiply(a.value_, b.value_));
}

// The unit flags a zero divisor only under a finite dividend; an infinite one
// is a division by zero all the same.
inline Extended operator/(Extended a, Extended b) {
  x87::Step step = x87::divide(a.value_, b.value_);
  if (b.value_ == 0 && std::isinf(a.value_)) step.status |= x87::zero_divide;
  return extended_detail::checked(step);
}

inline Extended square_root(Extended x) {
  const x87::Step step = x87::square_root(x.value());
  extended_detail::check_step(step.status, extended_detail::StepKind::square_root);
  return Extended::from_long_double(step.value);
}

inline float store_single(Extended value) {
  const x87::SingleStep step = x87::store_single(value.value());
  extended_detail::check_step(step.status, extended_detail::StepKind::arithmetic);
  return step.value;
}

}  // namespace vortano
