// The floating-point environment of the whole run: 64-bit significand,
// rounding to nearest, affine infinities, every exception masked and tested
// after each step.
#pragma once

namespace vortano {

// Sets the control settings and clears the fault flags and the registers.
void init_float_environment();

// True when the environment really computes in extended precision.
bool float_environment_self_test();

}  // namespace vortano
