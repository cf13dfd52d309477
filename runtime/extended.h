// Extended-precision arithmetic with the program's fault rules: every add,
// subtract, multiply, divide and square root, and every store into a single,
// tests the floating-point flags that step raised and turns a fault into a
// RunError (5, 6 or 11).
#pragma once

#include <cstdint>

#include "runtime/code_location.h"
#include "runtime/extended_bits.h"
#include "runtime/float_backend.h"
#include "runtime/step_flags.h"

namespace vortano {

class Extended {
 public:
  using Value = float_backend::Value;

  Extended() = default;
  // A single converts to extended exactly.
  Extended(float value)
      : value_(float_backend::from_single(value)) {}  // NOLINT(google-explicit-constructor)
  static Extended from_bits(ExtendedBits bits) {
    return from_value(float_backend::from_bits(bits));
  }
  static Extended from_value(Value value) {
    Extended x;
    x.value_ = value;
    return x;
  }

  ExtendedBits bits() const { return float_backend::to_bits(value_); }
  // The backend's own form of the value.
  Value value() const { return value_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);

 private:
  Value value_{};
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
  if ((status & step_flags::faults) != 0) raise_step_fault(status, kind);
}

inline Extended checked(float_backend::Step step) {
  check_step(step.status, StepKind::arithmetic);
  return Extended::from_value(step.value);
}

}  // namespace extended_detail

inline Extended operator+(Extended a, Extended b) {
  return extended_detail::checked(float_backend::add(a.value_, b.value_));
}

inline Extended operator-(Extended a, Extended b) {
  return extended_detail::checked(float_backend::subtract(a.value_, b.value_));
}

inline Extended operator*(Extended a, Extended b) {
  return extended_detail::checked(float_backend::multiply(a.value_, b.value_));
}

// IEEE arithmetic flags a zero divisor only under a finite dividend; an
// infinite one is a division by zero all the same.
inline Extended operator/(Extended a, Extended b) {
  float_backend::Step step = float_backend::divide(a.value_, b.value_);
  if (float_backend::is_zero(b.value_) && float_backend::is_infinite(a.value_)) {
    step.status |= step_flags::zero_divide;
  }
  return extended_detail::checked(step);
}

inline Extended square_root(Extended x) {
  const float_backend::Step step = float_backend::square_root(x.value());
  extended_detail::check_step(step.status, extended_detail::StepKind::square_root);
  return Extended::from_value(step.value);
}

inline float store_single(Extended value) {
  const float_backend::SingleStep step = float_backend::store_single(value.value());
  extended_detail::check_step(step.status, extended_detail::StepKind::arithmetic);
  return step.value;
}

}  // namespace vortano
