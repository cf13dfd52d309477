/*
 * Throws run-time errors, stamped with the current code location, and breaks.
 */
#include "runtime/run_error.h"

namespace vortano {

void raise_run_error(ErrorNumber number) {
  throw RunError(static_cast<std::uint16_t>(number), current_code_location());
}

void end_on_break() {
  throw BreakRequest{};
}

}  // namespace vortano
