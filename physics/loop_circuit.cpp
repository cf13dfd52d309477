/*
 * Derives a tuned loop's figures from its resistances, reactance, reactance slope and
 * low-frequency inductance. The resistances are summed first, because efficiency, Q, bandwidth,
 * current and capacitor voltage all depend on the total.
 */
#include "physics/loop_circuit.h"

#include <cmath>
#include <numbers>

namespace vortano::physics {

namespace {
constexpr double speed_of_light = 299792458.0;
}

LoopFigures tuned_loop_figures(const LoopDesign& design, const TerminalFigures& terminals) {
  const double omega = 2 * std::numbers::pi * design.frequency_hz;
  const double x = terminals.reactance_ohm;
  LoopFigures f;
  f.radiation_resistance_ohm = terminals.radiation_resistance_ohm;
  f.loss_resistance_ohm = terminals.loss_resistance_ohm;
  // A capacitor Q of 0 or less counts as a lossless capacitor.
  f.capacitor_esr_ohm = design.capacitor_q > 0 ? std::abs(x) / design.capacitor_q : 0;
  f.extra_loss_ohm = design.extra_loss_ohm;
  const double resistance =
      f.radiation_resistance_ohm + f.loss_resistance_ohm + f.capacitor_esr_ohm + f.extra_loss_ohm;
  f.efficiency_percent = 100 * f.radiation_resistance_ohm / resistance;
  f.efficiency_db = 10 * std::log10(f.radiation_resistance_ohm / resistance);
  f.inductance_uh = terminals.inductance_h * 1e6;
  f.reactance_ohm = x;
  // When the slope equals x this is x / 2R: 100 ohm over 0.25 ohm gives 200, and at 14 MHz a
  // bandwidth of 70 kHz.
  f.quality_factor = (x + terminals.reactance_slope_ohm) / (4 * resistance);
  f.bandwidth_khz = design.frequency_hz / 1e3 / f.quality_factor;
  f.tuning_capacitance_pf = 1e12 / (omega * omega * terminals.inductance_h);
  f.corrected_capacitance_pf = 1e12 / (omega * x);
  // With 1 µH and 90 ohm at 14 MHz, about 129.2 − 126.3 = 2.9 pF.
  f.distributed_capacitance_pf = f.tuning_capacitance_pf - f.corrected_capacitance_pf;
  f.current_rms_a = std::sqrt(design.power_w / resistance);
  f.capacitor_rms_kv = std::abs(x) * f.current_rms_a / 1e3;
  f.capacitor_peak_kv = std::numbers::sqrt2 * f.capacitor_rms_kv;
  f.perimeter_wavelengths =
      design.turns * design.perimeter_m * design.frequency_hz / speed_of_light;
  return f;
}

}  // namespace vortano::physics
