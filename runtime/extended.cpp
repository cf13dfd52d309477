#include "runtime/extended.h"

#include <cmath>

#include "runtime/code_location.h"
#include "runtime/run_error.h"
#include "runtime/x87.h"

namespace vortano {

namespace {

enum class StepKind { arithmetic, square_root };

// Turns the flags one step raised into its RunError; underflow, inexact and
// denormal operands never fault. The flags are cleared before raising, so a
// fault leaves nothing pending behind it.
void check_step(std::uint16_t status, StepKind kind) {
  next_code_operation();
  int error = 0;
  if (status & x87::invalid) {
    error = kind == StepKind::square_root ? 5 : 6;
  } else if (status & x87::zero_divide) {
    error = 11;
  } else if (status & x87::overflow) {
    error = 6;
  }
  if (error != 0) {
    x87::clear_flags();
    raise_run_error(error);
  }
}

Extended checked(x87::Step step) {
  check_step(step.status, StepKind::arithmetic);
  return Extended::from_long_double(step.value);
}

}  // namespace

Extended operator+(Extended a, Extended b) {
  return checked(x87::add(a.value_, b.value_));
}

Extended operator-(Extended a, Extended b) {
  return checked(x87::subtract(a.value_, b.value_));
}

Extended operator*(Extended a, Extended b) {
  return checked(x87::multiply(a.value_, b.value_));
}

// The unit flags a zero divisor only under a finite dividend; an infinite one
// is a division by zero all the same.
Extended operator/(Extended a, Extended b) {
  x87::Step step = x87::divide(a.value_, b.value_);
  if (b.value_ == 0 && std::isinf(a.value_)) step.status |= x87::zero_divide;
  return checked(step);
}

Extended square_root(Extended x) {
  const x87::Step step = x87::square_root(x.value());
  check_step(step.status, StepKind::square_root);
  return Extended::from_long_double(step.value);
}

float store_single(Extended value) {
  const x87::SingleStep step = x87::store_single(value.value());
  check_step(step.status, StepKind::arithmetic);
  return step.value;
}

}  // namespace vortano
