#include "runtime/code_location.h"

namespace vortano {

namespace {
// Bytes one checked operation occupies in the location's address space.
constexpr std::uint16_t operation_size = 3;
std::uint16_t current_offset = 0;
}  // namespace

void enter_code_step(std::uint16_t base_offset) { current_offset = base_offset; }

void next_code_operation() { current_offset = static_cast<std::uint16_t>(current_offset + operation_size); }

CodeLocation current_code_location() { return CodeLocation{code_segment, current_offset}; }

}  // namespace vortano
