/*
 * Recomputes a loop antenna's figures from rounded constants and imperial lengths. Both public
 * functions share the helpers for inductance and distributed capacitance, which depend on geometry
 * alone. Keep the constants' rounding: more exact values would change the figures.
 */
#include "tests/validation/screen_formulas.h"

#include <cmath>
#include <numbers>

namespace vortano::validation {

namespace {

constexpr double speed_of_light = 299792458.0;
constexpr double feet_per_metre = 3.281;
constexpr double inches_per_millimetre = 0.03937;

// Area over perimeter squared. A square 4 ft round gives 16 × 0.062 = 0.992 square feet, not
// exactly 1.
double shape_factor(physics::Shape shape) {
  switch (shape) {
    case physics::Shape::octagon:
      return 0.069;
    case physics::Shape::square:
      return 0.062;
    case physics::Shape::circle:
      break;
  }
  return 0.079;
}

double length_ft(const physics::LoopDesign& d) {
  return d.perimeter_m * feet_per_metre;
}

double inductance_uh(const physics::LoopDesign& d) {
  const double diameter_in = d.conductor_diameter_m * 1e3 * inches_per_millimetre;
  // The bracket below is positive only for u above about 7.39; shorter, thicker loops get zero or
  // negative inductance.
  const double u = 96 / (diameter_in * 3.1416) * length_ft(d);
  return 1e-8 * (std::log10(u) * 7.353 - 6.386) * 1e6 * 1.9 * length_ft(d);
}

double distributed_pf(const physics::LoopDesign& d) {
  return 0.82 * length_ft(d);
}

}  // namespace

physics::LoopFigures screen_figures(const physics::LoopDesign& d) {
  const double mhz = d.frequency_hz / 1e6;
  const double diameter_in = d.conductor_diameter_m * 1e3 * inches_per_millimetre;
  const double area = length_ft(d) * length_ft(d) * shape_factor(d.shape);
  physics::LoopFigures f;
  // The screen's resistances are hundredths of an ohm.
  f.radiation_resistance_ohm = 1e-8 * std::pow(mhz, 4) * area * area * 338 / 100;
  f.loss_resistance_ohm = 1e-4 * std::sqrt(mhz) * 9.96 * length_ft(d) * 100 / diameter_in / 100;
  const double r = f.radiation_resistance_ohm + f.loss_resistance_ohm;
  f.efficiency_percent = 100 * f.radiation_resistance_ohm / r;
  f.inductance_uh = inductance_uh(d);
  f.reactance_ohm = 6.2832 * mhz * f.inductance_uh;
  // Doubling r halves the quality factor and so doubles the bandwidth.
  f.quality_factor = f.reactance_ohm / (2 * r);
  f.bandwidth_khz = mhz * 1000 / f.quality_factor;
  // Megahertz and picofarads leave 1e12 / 1e6 = 1e6: 100 ohms at 10 MHz gives about 159 pF.
  f.tuning_capacitance_pf = 1e6 / (f.reactance_ohm * mhz * 6.2832);
  f.distributed_capacitance_pf = distributed_pf(d);
  // Negative above self-resonance; it is not clamped.
  f.corrected_capacitance_pf = f.tuning_capacitance_pf - f.distributed_capacitance_pf;
  f.perimeter_wavelengths = d.perimeter_m * d.frequency_hz / speed_of_light;
  return f;
}

double screen_self_resonance_wavelengths(const physics::LoopDesign& d) {
  // The design's own frequency plays no part here.
  const double frequency =
      1 / (2 * std::numbers::pi * std::sqrt(inductance_uh(d) * 1e-6 * distributed_pf(d) * 1e-12));
  return frequency * d.perimeter_m / speed_of_light;
}

}  // namespace vortano::validation
