// The calculator's steps that can fail, each at an offset of its own in the
// code location of a run-time error report.
#pragma once

#include <cstdint>

#include "runtime/code_location.h"

namespace vortano {

enum class CodeStep : std::uint16_t {
  entry_colors = 0x0012,
  length_entry = 0x0040,
  length_feet = 0x0060,
  diameter_entry = 0x0080,
  diameter_inches = 0x00A0,
  frequency_entry = 0x00C0,
  power_entry = 0x00E0,
  shape_entry = 0x0100,
  results_colors = 0x0120,
  again_entry = 0x0140,
  repeat_frequency_entry = 0x0160,
  area = 0x0200,
  radiation_resistance = 0x0240,
  loss_resistance = 0x0280,
  efficiency_percent = 0x02C0,
  efficiency_db = 0x0300,
  inductance = 0x0340,
  reactance = 0x0380,
  quality_factor = 0x03C0,
  bandwidth = 0x0400,
  voltage = 0x0440,
  tuning_capacitance = 0x0480,
  distributed_capacitance = 0x04C0,
  corrected_capacitance = 0x0500,
  report_colors = 0x0540,
};

inline void at_step(CodeStep step) {
  enter_code_step(static_cast<std::uint16_t>(step));
}

}  // namespace vortano
