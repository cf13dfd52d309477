// A loop as a builder describes it, in SI units, and the figures a model
// gives for it. Every model (the physics model, the NEC-2 engine) takes the
// one and gives the other, so that what prints them never asks which model
// made them.
#pragma once

namespace vortano::physics {

enum class Shape { circle, octagon, square };

struct LoopDesign {
  Shape shape = Shape::circle;
  // One turn's perimeter: the conductor's length for a single turn.
  double perimeter_m = 0;
  double conductor_diameter_m = 0;
  double frequency_hz = 0;
  double power_w = 100;
  double conductivity_s_per_m = 5.8e7;
  int turns = 1;
  // Between the centres of neighbouring turns; only read for two or more.
  double turn_spacing_m = 0;
  // The tuning capacitor's Q, its loss an ESR of X/Q in series; 0 for a
  // capacitor without loss.
  double capacitor_q = 0;
  // Joints, straps and the like, in series.
  double extra_loss_ohm = 0;
};

// Resistances in ohms (not the screen's hundredths), as seen at the
// capacitor's terminals.
struct LoopFigures {
  double radiation_resistance_ohm = 0;
  double loss_resistance_ohm = 0;  // the conductor's, proximity included
  double capacitor_esr_ohm = 0;    // X / capacitor Q
  double extra_loss_ohm = 0;
  double efficiency_percent = 0;  // radiation over every resistance
  double efficiency_db = 0;
  double inductance_uh = 0;               // the loop's at low frequency
  double reactance_ohm = 0;               // at the capacitor's terminals, at the frequency
  double quality_factor = 0;              // loaded, as the bandwidth is seen from a matched feed
  double bandwidth_khz = 0;               // frequency / Q
  double tuning_capacitance_pf = 0;       // what tunes the low-frequency inductance alone
  double distributed_capacitance_pf = 0;  // the loop's own: tuning less corrected
  double corrected_capacitance_pf = 0;    // what the capacitor itself must give
  double capacitor_rms_kv = 0;            // X × I
  double capacitor_peak_kv = 0;           // √2 × RMS
  double current_rms_a = 0;               // sqrt(P / R), R every resistance in series
  double perimeter_wavelengths = 0;       // the whole conductor's length in wavelengths
};

}  // namespace vortano::physics
