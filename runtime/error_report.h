// The texts the program writes through the operating system when it ends
// with an error: the run-time error report, the start-up failure report and
// the fatal stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/code_location.h"

namespace vortano {

// Codes from here on print no " nel " piece.
inline constexpr std::uint16_t no_in_piece_from = 0x9400;
// Codes from here on print no location, and their end shows no return
// prompt and leaves the console as it is.
inline constexpr std::uint16_t no_location_from = 0x9800;

// The calculator's code unit: its name field, blanks included.
inline constexpr std::string_view unit_name_field = "VORTM2  ";

inline constexpr std::string_view line_break = "\r\n";

// Codes of the ends that are not run-time errors.
inline constexpr std::uint16_t break_code = 0x800D;
inline constexpr std::uint16_t start_up_code(std::uint8_t number) {
  return static_cast<std::uint16_t>(0x9800 | number);
}

// Numbers of the start-up class and of the stop class.
namespace start_up_message {
inline constexpr std::uint8_t out_of_memory = 2;
}
namespace stop_message {
inline constexpr std::uint8_t float_support_missing = 2;
inline constexpr std::uint8_t heading = 255;
}  // namespace stop_message

// The whole report of an error code, from its opening line break to its
// closing one.
std::string error_report(std::uint16_t error_code, CodeLocation location);

// The heading, code line and description of a fatal stop.
std::string fatal_stop_report(std::uint8_t number);

}  // namespace vortano
