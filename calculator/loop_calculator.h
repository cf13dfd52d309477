// The loop calculator: the entry screen, the results screens and the repeat
// passes for other frequencies.
#pragma once

#include "console/console.h"
#include "console/line_input.h"

namespace vortano {

// Runs the first pass and the repeat passes; ends the program (it never
// returns) through end_program or a run-time error.
[[noreturn]] void run_calculator(Console& console, LineInput& input);

}  // namespace vortano
