// The report of the figures on the results screen: each figure's line
// printed right after its formula (loop_formulas.h) has computed it.
#pragma once

#include <string_view>

#include "calculator/loop_data.h"
#include "calculator/loop_formulas.h"
#include "console/console.h"

namespace vortano {

// The name the summary shows for the shape (empty for an answer that names
// no shape).
std::string_view shape_name(const ShapeCode& shape);

// F4 to F15, each figure's line printed right after it is computed.
void report_results(Console& console, const LoopInputs& inputs, LoopResults& results);

}  // namespace vortano
