// Run-time errors and the break typed at a prompt. Both travel as
// exceptions to the program's top level (program_end.h), which reports and
// ends; only line input catches a RunError, and only errors 6 and 13 raised
// while it converts an entry.
#pragma once

#include <cstdint>
#include <exception>

#include "runtime/code_location.h"

namespace vortano {

// The numbers of the run-time errors the program raises (message class 0).
enum class ErrorNumber : std::uint8_t {
  illegal_function_call = 5,
  overflow = 6,
  division_by_zero = 11,
  type_mismatch = 13,
  input_past_end = 62,
};

// A run-time error: the message class in the high byte of the code, the
// number in the low byte.
class RunError : public std::exception {
 public:
  RunError(std::uint16_t code, CodeLocation location) : code_(code), location_(location) {}

  std::uint16_t code() const { return code_; }
  std::uint8_t number() const { return static_cast<std::uint8_t>(code_ & 0xFF); }
  std::uint8_t message_class() const { return static_cast<std::uint8_t>(code_ >> 8); }
  bool is(ErrorNumber error) const {
    return message_class() == 0 && number() == static_cast<std::uint8_t>(error);
  }
  CodeLocation location() const { return location_; }
  const char* what() const noexcept override { return "run-time error"; }

 private:
  std::uint16_t code_;
  CodeLocation location_;
};

// Raises the run-time error with this number (class 0) at the current code
// location.
[[noreturn]] void raise_run_error(ErrorNumber number);

// The break key typed at a prompt, which ends the program without an error.
struct BreakRequest {};

[[noreturn]] void end_on_break();

}  // namespace vortano
