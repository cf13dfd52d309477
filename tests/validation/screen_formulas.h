// The screen's formulas in double precision, with the screen's constants,
// as figures in the physics model's units (resistances in ohms).
#pragma once

#include "physics/loop_design.h"

namespace vortano::validation {

physics::LoopFigures screen_figures(const physics::LoopDesign& design);

// Where their corrected capacitance falls to 0: 1 / (2π sqrt(L C_d)).
double screen_self_resonance_wavelengths(const physics::LoopDesign& design);

}  // namespace vortano::validation
