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
  float peak_voltage_kv = 0;
  float loop_current_a = 0;
  float length_wavelengths = 0;
  bool over_third_wavelength = false;
  // How many of the row's figures, in the order of its columns, were
  // computed: all of them, or those the results screen shows before it
  // reports the fault (the others, and the marks, then mean nothing).
  std::size_t figures = 0;
  // The run-time error's message when a figure faulted; empty when the row
  // computed.
  std::string_view fault;
};

// √2 × the screen's voltage.
void compute_peak_voltage(const LoopInputs& in, SweepRow& row);
// That voltage over the reactance.
void compute_loop_current(const LoopInputs& in, SweepRow& row);
// The conductor's length over the wavelength.
void compute_length_wavelengths(const LoopInputs& in, SweepRow& row);
// Longer than a third of the wavelength, past what the formulas hold for.
void mark_over_third_wavelength(const LoopInputs& in, SweepRow& row);

}  // namespace vortano
