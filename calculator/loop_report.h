// The antenna formulas and the report of the figures: each figure is
// computed in extended precision, stored as a single, then printed.
#pragma once

#include <string_view>

#include "calculator/loop_data.h"
#include "console/console.h"

namespace vortano {

// The shape's area factor, and the name the summary shows for it (empty
// for an answer that names no shape).
float shape_factor(const ShapeCode& shape);
std::string_view shape_name(const ShapeCode& shape);

// F3: the area enclosed by the loop.
void compute_area(const LoopInputs& inputs, LoopResults& results);
// F4 to F15, each figure's line printed right after it is computed.
void report_results(Console& console, const LoopInputs& inputs, LoopResults& results);

// F1 and F2, run right after their entries.
float feet_from_metres(float metres);
float inches_from_millimetres(float millimetres);

}  // namespace vortano
