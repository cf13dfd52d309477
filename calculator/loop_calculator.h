// The loop calculator: the entry screen, the results screens and the repeat
// passes for other frequencies.
#pragma once

#include "console/console.h"
#include "console/line_input.h"

namespace vortano {

// Runs the first pass and the repeat passes. Returns at the normal end; a
// run-time error or a break leaves it as an exception.
void run_calculator(Console& console, LineInput& input);

}  // namespace vortano
