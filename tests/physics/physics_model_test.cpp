// The physics model as a builder meets it: its figures for the worked
// example, how the options move them, and the designs it refuses.
#include "physics/physics_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "physics/loop_circuit.h"

namespace vortano::physics {
namespace {

// Fields not named keep LoopDesign's defaults. The area 9/4π used below holds only while the
// default shape is the circle.
LoopDesign worked_example() {
  return {.perimeter_m = 3, .conductor_diameter_m = 0.022, .frequency_hz = 14.2e6, .power_w = 100};
}

TEST(LoopCircuit, VoltageAndCurrentFromTheCircuit) {
  LoopDesign d = worked_example();
  d.capacitor_q = 1000;
  d.extra_loss_ohm = 0.01;
  // Terminal figures made up by hand, so this test checks the circuit arithmetic apart from the
  // field calculation.
  const TerminalFigures t{.radiation_resistance_ohm = 0.09,
                          .loss_resistance_ohm = 0.04,
                          .reactance_ohm = 200,
                          .reactance_slope_ohm = 220,
                          .inductance_h = 2.2e-6};
  const LoopFigures f = tuned_loop_figures(d, t);
  // 0.34 ohm in all, which gives 17.15 A, 3.43 kV rms and 4.85 kV peak across the capacitor, and
  // 26.5 % efficiency.
  const double r = 0.09 + 0.04 + 0.2 + 0.01;  // ESR 200/1000
  EXPECT_DOUBLE_EQ(f.capacitor_esr_ohm, 0.2);
  EXPECT_DOUBLE_EQ(f.current_rms_a, std::sqrt(100 / r));
  EXPECT_DOUBLE_EQ(f.capacitor_rms_kv, 200 * std::sqrt(100 / r) / 1e3);
  EXPECT_DOUBLE_EQ(f.capacitor_peak_kv, std::sqrt(2.0) * f.capacitor_rms_kv);
  EXPECT_DOUBLE_EQ(f.efficiency_percent, 100 * 0.09 / r);
  // 420 is the slope 220 plus the reactance 200, so Q is 308.8 and the bandwidth 46 kHz. For a
  // pure inductance the two are equal and this becomes X / 2R.
  EXPECT_DOUBLE_EQ(f.quality_factor, 420 / (4 * r));
  EXPECT_DOUBLE_EQ(f.bandwidth_khz, 14200 / f.quality_factor);
  EXPECT_NEAR(f.corrected_capacitance_pf, 1e12 / (2 * std::numbers::pi * 14.2e6 * 200), 1e-9);
  // The distributed capacitance comes on top of the corrected one, here 56.04 pF.
  EXPECT_NEAR(f.tuning_capacitance_pf - f.distributed_capacitance_pf, f.corrected_capacitance_pf,
              1e-9);
}

TEST(PhysicsModel, WorkedExampleAndASmallLoopsLimits) {
  PhysicsModel model;
  const LoopDesign designs[] = {worked_example()};
  const LoopFigures f = model.figures(designs).front();
  // NEC-2 gives 0.1012 and 0.0501 ohm, 224.1 ohm.
  EXPECT_NEAR(f.radiation_resistance_ohm, 0.1012, 0.1012 * 0.03);
  EXPECT_NEAR(f.loss_resistance_ohm, 0.0501, 0.0501 * 0.03);
  EXPECT_NEAR(f.reactance_ohm, 224.1, 224.1 * 0.03);
  // 3 m over a wavelength of 21.11 m.
  EXPECT_NEAR(f.perimeter_wavelengths, 0.1421, 1e-4);

  // A small loop: the small-loop formula 31171 (A/λ²)² and Q = X / 2R.
  LoopDesign small = worked_example();
  // At 1 MHz the perimeter is a hundredth of a wavelength, small enough for the simple formulas to
  // hold within the tolerances below.
  small.frequency_hz = 1e6;
  const LoopFigures s = tuned_loop_figures(small, physics_terminals(small));
  const double lambda = 299792458.0 / 1e6, area = 9 / (4 * std::numbers::pi);
  EXPECT_NEAR(s.radiation_resistance_ohm / (31171 * std::pow(area / (lambda * lambda), 2)), 1,
              0.01);
  EXPECT_NEAR(
      s.quality_factor * 2 * (s.radiation_resistance_ohm + s.loss_resistance_ohm) / s.reactance_ohm,
      1, 0.001);
  // The expected value is 0, so the tolerance is a bound: the distributed part stays below a
  // thousandth of the whole.
  EXPECT_NEAR(s.distributed_capacitance_pf / s.tuning_capacitance_pf, 0, 0.001);
}

TEST(PhysicsModel, OptionsMoveTheFiguresTheWayTheyShould) {
  const LoopDesign base = worked_example();
  const LoopFigures b = tuned_loop_figures(base, physics_terminals(base));

  LoopDesign aluminium = base;
  aluminium.conductivity_s_per_m = 3.77e7;
  const LoopFigures a = tuned_loop_figures(aluminium, physics_terminals(aluminium));
  // Skin-effect resistance goes with 1/sqrt(σ), so the ratio is 1.240. The 5.8 is copper, which
  // the base design has by default.
  EXPECT_NEAR(a.loss_resistance_ohm / b.loss_resistance_ohm, std::sqrt(5.8 / 3.77), 0.001);
  EXPECT_LT(a.efficiency_percent, b.efficiency_percent);

  LoopDesign lossy = base;
  lossy.capacitor_q = 2000;
  lossy.extra_loss_ohm = 0.05;
  const LoopFigures l = tuned_loop_figures(lossy, physics_terminals(lossy));
  EXPECT_DOUBLE_EQ(l.capacitor_esr_ohm, l.reactance_ohm / 2000);
  EXPECT_LT(l.quality_factor, b.quality_factor);
  EXPECT_GT(l.bandwidth_khz, b.bandwidth_khz);
  // The added resistance lowers the current at the same power, and the reactance is unchanged, so
  // the voltage falls with it.
  EXPECT_LT(l.capacitor_peak_kv, b.capacitor_peak_kv);

  // Two turns, small against the wavelength: four times the radiation
  // resistance, and more than twice the loss for the proximity effect.
  LoopDesign small = base;
  small.frequency_hz = 3.6e6;
  LoopDesign wound = small;
  wound.turns = 2;
  // Two conductor diameters between centres. The bound of 2.02 below is twice the single turn's
  // loss and a little more, so doubling the wire alone would not pass.
  wound.turn_spacing_m = 0.044;
  const TerminalFigures one = physics_terminals(small), two = physics_terminals(wound);
  EXPECT_NEAR(two.radiation_resistance_ohm / one.radiation_resistance_ohm, 4, 0.15);
  EXPECT_GT(two.loss_resistance_ohm, 2.02 * one.loss_resistance_ohm);
}

TEST(PhysicsModel, SelfResonanceIsNearHalfAWavelength) {
  for (const Shape shape : {Shape::circle, Shape::octagon, Shape::square}) {
    LoopDesign d = worked_example();
    d.shape = shape;
    // The perimeter in wavelengths, so w times the speed of light over 3 m is the resonant
    // frequency: about 50 MHz at w = 0.5.
    const double w = self_resonance_wavelengths(d);
    EXPECT_GT(w, 0.45);
    EXPECT_LE(w, 0.5);
    // Just below it the loop still wants a capacitor, above no longer.
    d.frequency_hz = 0.99 * w * 299792458.0 / 3;
    // A positive reactance is inductive, which a capacitor can tune out; past resonance the sign
    // turns.
    EXPECT_GT(physics_terminals(d).reactance_ohm, 0);
    d.frequency_hz = 1.01 * w * 299792458.0 / 3;
    EXPECT_LT(physics_terminals(d).reactance_ohm, 0);
  }
}

TEST(PhysicsModel, RefusesWhatIsNoLoop) {
  PhysicsModel model;
  LoopDesign no_conductor = worked_example();
  no_conductor.conductor_diameter_m = 0;
  LoopDesign touching = worked_example();
  touching.turns = 3;
  // Less than the 22 mm conductor, so neighbouring turns would overlap.
  touching.turn_spacing_m = 0.02;
  LoopDesign no_frequency = worked_example();
  no_frequency.frequency_hz = 0;
  LoopDesign too_thick = worked_example();
  // Thicker than the ring itself, whose diameter is 3/π = 0.95 m.
  too_thick.conductor_diameter_m = 1;
  LoopDesign nan_length = worked_example();
  // Every ordered comparison with NaN is false, so a check written as "not above zero" catches it
  // and one written as "zero or less" does not.
  nan_length.perimeter_m = NAN;
  for (const LoopDesign& d : {no_conductor, touching, no_frequency, too_thick, nan_length}) {
    // One design to a call, so that one refusal cannot hide another design being accepted.
    const LoopDesign one[] = {d};
    EXPECT_THROW(model.figures(one), ModelError);
  }
}

}  // namespace
}  // namespace vortano::physics
