// The calculator's records: what the user entered, and the figures.
#pragma once

#include <string>

namespace vortano {

// The answer to the shape prompt exactly as typed; compared with "1", "2"
// and "3" for equality of length and bytes.
using ShapeCode = std::string;

struct LoopInputs {
  float length_m = 0;
  float length_ft = 0;
  float diameter_mm = 0;
  float diameter_in = 0;
  float frequency_mhz = 0;
  float power_w = 0;
  ShapeCode shape_answer;
  std::string shape_name;  // empty until the first results screen sets it
};

struct LoopResults {
  float area_sqft = 0;
  float radiation_resistance = 0;
  float loss_resistance = 0;
  float efficiency_percent = 0;
  float efficiency_db = 0;
  float inductance_uh = 0;
  float reactance_ohm = 0;
  float quality_factor = 0;
  float bandwidth_khz = 0;
  float voltage_kv = 0;
  float tuning_capacitance_pf = 0;
  float distributed_capacitance_pf = 0;
  float corrected_capacitance_pf = 0;
};

}  // namespace vortano
