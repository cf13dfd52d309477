// The antenna formulas, one figure each: computed in extended precision one
// operation at a time, in the order written, and stored as a single; later
// formulas read the stored figures. The figure table (calculator/figures.txt)
// names F4 to F15 in their order: the results screen prints each figure
// right after its formula, and the sweep runs them in the same order.
#pragma once

#include "calculator/loop_data.h"

namespace vortano {

// The shape's area factor.
float shape_factor(const ShapeCode& shape);

// F1 and F2, run right after their entries.
float feet_from_metres(float metres);
float inches_from_millimetres(float millimetres);

// F3: the area enclosed by the loop.
void compute_area(const LoopInputs& inputs, LoopResults& results);

// F4 to F15.
void compute_radiation_resistance(const LoopInputs& inputs, LoopResults& results);
void compute_loss_resistance(const LoopInputs& inputs, LoopResults& results);
void compute_efficiency_percent(const LoopInputs& inputs, LoopResults& results);
void compute_efficiency_db(const LoopInputs& inputs, LoopResults& results);
void compute_inductance(const LoopInputs& inputs, LoopResults& results);
void compute_reactance(const LoopInputs& inputs, LoopResults& results);
void compute_quality_factor(const LoopInputs& inputs, LoopResults& results);
void compute_bandwidth(const LoopInputs& inputs, LoopResults& results);
void compute_voltage(const LoopInputs& inputs, LoopResults& results);
void compute_tuning_capacitance(const LoopInputs& inputs, LoopResults& results);
void compute_distributed_capacitance(const LoopInputs& inputs, LoopResults& results);
void compute_corrected_capacitance(const LoopInputs& inputs, LoopResults& results);

}  // namespace vortano
