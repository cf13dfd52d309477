#include "runtime/float_environment.h"

#include "runtime/extended_bits.h"
#include "runtime/float_backend.h"

namespace vortano {

namespace {

using extended_format::normal;

constexpr std::uint64_t integer_bit = extended_format::integer_bit;
constexpr ExtendedBits one = normal(false, 0, integer_bit);
constexpr ExtendedBits one_ulp_up = normal(false, 0, integer_bit | 1);  // 1 + 2^-63
constexpr ExtendedBits two_ulps_up = normal(false, 0, integer_bit | 2);
constexpr ExtendedBits three = normal(false, 1, integer_bit | integer_bit >> 1);
constexpr ExtendedBits one_third = normal(false, -2, 0xAAAAAAAAAAAAAAAB);

constexpr ExtendedBits power_of_two(int exponent) {
  return normal(false, exponent, integer_bit);
}

bool gives(float_backend::Step step, ExtendedBits expected) {
  return float_backend::to_bits(step.value) == expected;
}

}  // namespace

void init_float_environment() {
  float_backend::reset_environment();
}

// Each check computes at run time with the very steps of the checked
// operations, so an environment that rounds to 53 or 24 bits, or in another
// direction, fails here instead of printing other figures.
bool float_environment_self_test() {
  if (!float_backend::settings_in_force()) return false;
  const auto value = [](ExtendedBits bits) { return float_backend::from_bits(bits); };
  // A 64-bit significand holds 1 + 2^-63.
  if (!gives(float_backend::add(value(one), value(power_of_two(-63))), one_ulp_up)) return false;
  // Halfway cases go to the even neighbour: up from 1 + 2^-63, down from 1.
  if (!gives(float_backend::add(value(one_ulp_up), value(power_of_two(-64))), two_ulps_up)) {
    return false;
  }
  if (!gives(float_backend::add(value(one), value(power_of_two(-64))), one)) return false;
  // A quarter of a unit below 1 rounds back to 1.
  if (!gives(float_backend::subtract(value(one), value(power_of_two(-66))), one)) return false;
  // (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64 is a tie as well.
  const auto x = value(normal(false, 0, integer_bit | std::uint64_t{1} << 31));
  if (!gives(float_backend::multiply(x, x),
             normal(false, 0, integer_bit | std::uint64_t{1} << 32))) {
    return false;
  }
  if (!gives(float_backend::divide(value(one), value(three)), one_third)) return false;
  return true;
}

}  // namespace vortano
