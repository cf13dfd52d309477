// Where in the calculator's code a run-time error happened. A host has no
// segmented addresses, so the location is a fixed segment and an offset that
// each failing step owns: the calculator and the console mark the step they
// run, and every checked operation within it moves the offset on, so two
// failing steps never share an address and a failure is reported at the same
// address on every run and build.
#pragma once

#include <cstdint>
#include <utility>

namespace vortano {

struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const CodeLocation&, const CodeLocation&) = default;
};

inline constexpr std::uint16_t code_segment = 0x1A2F;

// The location of one run of the calculator: the step it is in and the
// checked operations done in that step.
class CodeTrace {
 public:
  void enter_step(std::uint16_t base_offset) { offset_ = base_offset; }
  void next_operation() { offset_ = static_cast<std::uint16_t>(offset_ + operation_size); }
  CodeLocation location() const { return CodeLocation{code_segment, offset_}; }

 private:
  // Bytes one checked operation occupies in the location's address space.
  static constexpr std::uint16_t operation_size = 3;
  std::uint16_t offset_ = 0;
};

namespace code_location_detail {
inline CodeTrace* running = nullptr;
}  // namespace code_location_detail

// Makes a run's trace the one that the steps and checked operations below
// move on, for as long as the run lasts. Outside a run nothing moves, and
// an error is reported at offset 0.
class RunningCodeTrace {
 public:
  explicit RunningCodeTrace(CodeTrace& trace)
      : outer_(std::exchange(code_location_detail::running, &trace)) {}
  ~RunningCodeTrace() { code_location_detail::running = outer_; }
  RunningCodeTrace(const RunningCodeTrace&) = delete;
  RunningCodeTrace& operator=(const RunningCodeTrace&) = delete;

 private:
  CodeTrace* outer_;
};

// Marks the start of a step at its base offset.
inline void enter_code_step(std::uint16_t base_offset) {
  if (code_location_detail::running != nullptr)
    code_location_detail::running->enter_step(base_offset);
}
// Moves the location past one checked operation of the current step. Inline:
// it runs between the extended operations, which keep their values in the
// floating-point registers only as long as nothing is called.
inline void next_code_operation() {
  if (code_location_detail::running != nullptr) code_location_detail::running->next_operation();
}
inline CodeLocation current_code_location() {
  const CodeTrace* trace = code_location_detail::running;
  return trace != nullptr ? trace->location() : CodeLocation{code_segment, 0};
}

}  // namespace vortano
