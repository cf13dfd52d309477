// What standard error says of a write to standard output that failed.
#pragma once

#include <string>
#include <string_view>

namespace vortano {

// One line, with the system's words for the failure.
inline std::string output_failure_message(std::string_view reason) {
  return std::string("vortano: cannot write to standard output: ").append(reason).append("\n");
}

}  // namespace vortano
