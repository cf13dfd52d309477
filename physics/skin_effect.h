// The conductor's loss at radio frequencies: the current flows in a skin
// whose depth falls with the square root of frequency and conductivity.
#pragma once

namespace vortano::physics {

inline constexpr double mu0 = 1.25663706212e-6;  // H/m

// δ = 1 / sqrt(π f μ0 σ)
double skin_depth_m(double frequency_hz, double conductivity_s_per_m);

// A round conductor's resistance per metre, its current in an annulus one
// skin depth deep: 1 / (σ π δ (d − δ)), Rs / (π d) while δ ≪ d. Below a
// skin depth of a quarter of the diameter it is the direct-current value.
double resistance_per_metre(double frequency_hz, double conductivity_s_per_m, double diameter_m);

}  // namespace vortano::physics
