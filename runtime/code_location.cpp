/*
 * Stores a step's base offset and pairs it with the fixed segment on request.
 */
#include "runtime/code_location.h"

namespace vortano {

void enter_code_step(std::uint16_t base_offset) {
  code_location_detail::current_offset = base_offset;
}

CodeLocation current_code_location() {
  return CodeLocation{code_segment, code_location_detail::current_offset};
}

}  // namespace vortano
