#include "runtime/extended.h"

#include "runtime/run_error.h"

namespace vortano::extended_detail {

// Underflow, inexact and denormal operands never fault. The flags are cleared
// before raising, so a fault leaves nothing pending behind it.
void raise_step_fault(std::uint16_t status, StepKind kind) {
  ErrorNumber error = ErrorNumber::overflow;
  if (status & step_flags::invalid) {
    error =
        kind == StepKind::square_root ? ErrorNumber::illegal_function_call : ErrorNumber::overflow;
  } else if (status & step_flags::zero_divide) {
    error = ErrorNumber::division_by_zero;
  }
  float_backend::clear_flags();
  raise_run_error(error);
}

}  // namespace vortano::extended_detail
