// The software backend's commonest steps by hand, for normal operands whose
// result is a normal number well inside the format's range: rounded once to
// nearest (ties to even), inexact the only flag such a step raises. Every
// other case has no answer here, and the caller computes it with MPFR; so
// the bits and flags are MPFR's. With them (and the fixed-point functions)
// the software build's batch (`make bench`) went from 1.8 to 1.5 times the
// x87 build's time, 74,000 to 56,700 instructions a pass.
#pragma once

#include <optional>

#include "runtime/extended_bits.h"

namespace vortano::soft_arithmetic {

struct Rounded {
  ExtendedBits value;
  bool inexact;
};

std::optional<Rounded> add(ExtendedBits a, ExtendedBits b);
std::optional<Rounded> subtract(ExtendedBits a, ExtendedBits b);
std::optional<Rounded> multiply(ExtendedBits a, ExtendedBits b);
// Where the target has a 128-bit integer to divide.
std::optional<Rounded> divide(ExtendedBits a, ExtendedBits b);

// To the nearest integer, ties to even, for a normal x.
std::optional<ExtendedBits> round_to_integer(ExtendedBits x);
// x × 2^n for a normal x and an integer n whose result is normal.
std::optional<ExtendedBits> scale(ExtendedBits x, ExtendedBits n);

}  // namespace vortano::soft_arithmetic
