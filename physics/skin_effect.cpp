/*
 * Turns frequency, conductivity and diameter into a round conductor's resistance per metre.
 */
#include "physics/skin_effect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vortano::physics {

double skin_depth_m(double frequency_hz, double conductivity_s_per_m) {
  return 1.0 / std::sqrt(std::numbers::pi * frequency_hz * mu0 * conductivity_s_per_m);
}

double resistance_per_metre(double frequency_hz, double conductivity_s_per_m, double diameter_m) {
  // Capped at the radius, where π·(d/2)·(d/2) is the full cross-section; a greater depth would
  // shrink the area again.
  const double depth = std::min(skin_depth_m(frequency_hz, conductivity_s_per_m), diameter_m / 2);
  return 1.0 / (conductivity_s_per_m * std::numbers::pi * depth * (diameter_m - depth));
}

}  // namespace vortano::physics
