// The software backend's two function steps in 128-bit fixed point, each
// rounded once to extended where a rounding test proves the rounding; where
// it does not, or the result is no normal number, there is no answer and the
// caller computes the step with MPFR. So every answer is the correctly
// rounded result, the one MPFR gives. With them the software build's batch
// (`make bench`) went from 11.8 to 1.8 times the x87 build's time: MPFR's
// logarithm and 2^x − 1 had been nine tenths of it.
#pragma once

#include <optional>

#include "runtime/extended_bits.h"

namespace vortano::soft_functions {

// y × log2(x), for a normal y and a positive normal x.
std::optional<ExtendedBits> y_log2_x(ExtendedBits y, ExtendedBits x);

// 2^x − 1, for a normal x from 0 to 1/2.
std::optional<ExtendedBits> two_power_minus_one(ExtendedBits x);

}  // namespace vortano::soft_functions
