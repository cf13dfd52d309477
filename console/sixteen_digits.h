// The first 16 significant decimal digits of a single's exact value, the
// number display's starting point.
#pragma once

#include <cstdint>

namespace vortano {

struct SixteenDigits {
  std::uint64_t digits;  // 10^15 to 10^16 - 1
  int exponent;          // the decimal exponent of the first digit
};

// magnitude is finite and greater than 0. The digits are rounded at the 16th,
// half to even.
SixteenDigits sixteen_digits(float magnitude);

}  // namespace vortano
