// A sweep row: the results screen's figures at one frequency, and the
// figures and marks of the sweep alone, each computed by a formula of its
// own after the screen's (in the order of calculator/figures.txt).
#pragma once

#include <cstddef>
#include <string_view>

#include "calculator/loop_data.h"

namespace vortano {

struct SweepRow {
  float frequency_mhz = 0;
  LoopResults results;
  float capacitor_rms_kv = 0;
  float capacitor_peak_kv = 0;
  float current_rms_a = 0;
  float length_wavelengths = 0;
  bool over_third_wavelength = false;
  bool tunable = false;
  // A model's own losses beside the conductor's, in ohms (the physics model
  // and NEC-2; the screen's formulas have none).
  float capacitor_esr_ohm = 0;
  float extra_loss_ohm = 0;
  // How many of the row's figures, in the order of its columns, were
  // computed: all of them, or those the results screen shows before it
  // reports the fault (the others, and the marks, then mean nothing).
  std::size_t figures = 0;
  // The run-time error's message when a figure faulted; empty when the row
  // computed.
  std::string_view fault;
};

// The circuit at full power: the transmitter's P watts are all spent in
// the loop's resistance R = (radiation + loss) / 100 ohms (the screen's
// resistances are hundredths of an ohm), so its current is √(P / R) RMS and
// the capacitor, across the reactance X, has X·√(P / R) RMS.

// X·√(P / R) / 1000.
void compute_capacitor_rms(const LoopInputs& in, SweepRow& row);
// √2 × that.
void compute_capacitor_peak(const LoopInputs& in, SweepRow& row);
// √(P / R).
void compute_current_rms(const LoopInputs& in, SweepRow& row);
// The conductor's length over the wavelength.
void compute_length_wavelengths(const LoopInputs& in, SweepRow& row);
// Longer than a third of the wavelength, past what the formulas hold for.
void mark_over_third_wavelength(const LoopInputs& in, SweepRow& row);
// A corrected capacitance above zero: at or below it, the loop's own
// capacitance, as the formulas estimate it, is more than it needs.
void mark_tunable(const LoopInputs& in, SweepRow& row);

}  // namespace vortano
