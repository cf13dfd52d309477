// Where in the calculator's code a run-time error happened. A host has no
// segmented addresses, so the location is a fixed segment and an offset that
// each failing step owns: the calculator and the console mark the step they
// run, and every checked operation within it moves the offset on, so two
// failing steps never share an address and a failure is reported at the same
// address on every run and build.
#pragma once

#include <cstdint>

namespace vortano {

struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

inline constexpr std::uint16_t code_segment = 0x1A2F;

namespace code_location_detail {
// Bytes one checked operation occupies in the location's address space.
inline constexpr std::uint16_t operation_size = 3;
inline std::uint16_t current_offset = 0;
}  // namespace code_location_detail

// Marks the start of a step at its base offset.
void enter_code_step(std::uint16_t base_offset);
// Moves the location past one checked operation of the current step. Inline:
// it runs between the extended operations, which keep their values in the
// floating-point registers only as long as nothing is called.
inline void next_code_operation() {
  using namespace code_location_detail;
  current_offset = static_cast<std::uint16_t>(current_offset + operation_size);
}
CodeLocation current_code_location();

}  // namespace vortano
