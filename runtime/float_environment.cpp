#include "runtime/float_environment.h"

#include "runtime/x87.h"

namespace vortano {

void init_float_environment() {
  x87::reset();
  x87::set_control_word(x87::run_control_word);
  x87::set_mxcsr(x87::run_mxcsr);
}

// Each check computes at run time with the very instructions of the checked
// operations, so a unit that rounds to 53 or 24 bits, or in another
// direction, fails here instead of printing other figures.
bool float_environment_self_test() {
  if (x87::control_word() != x87::run_control_word) return false;
  if ((x87::mxcsr() & ~x87::mxcsr_flags) != x87::run_mxcsr) return false;
  constexpr long double one = 1.0L;
  constexpr long double one_ulp_up = 0x1.0000000000000002p0L;  // 1 + 2^-63
  // A 64-bit significand holds 1 + 2^-63.
  if (x87::add(one, 0x1p-63L).value != one_ulp_up) return false;
  // Halfway cases go to the even neighbour: up from 1 + 2^-63, down from 1.
  if (x87::add(one_ulp_up, 0x1p-64L).value != 0x1.0000000000000004p0L) return false;
  if (x87::add(one, 0x1p-64L).value != one) return false;
  // A quarter of a unit below 1 rounds back to 1.
  if (x87::subtract(one, 0x1p-66L).value != one) return false;
  // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64 is a tie as well.
  constexpr long double x = 0x1.00000001p0L;
  if (x87::multiply(x, x).value != 0x1.00000002p0L) return false;
  if (x87::divide(one, 3.0L).value != 0xa.aaaaaaaaaaaaaabp-5L) return false;
  return true;
}

}  // namespace vortano
