// What the program says, and the status it ends with, after a write to
// standard output failed.
#pragma once

#include <string>
#include <string_view>

namespace vortano {

// The exit status after such a write: what was asked for was not all done.
inline constexpr int failed_output_status = 1;

// Where no signal ends the program for a reader that went away, the status
// a shell gives a program ended by SIGPIPE.
inline constexpr int broken_pipe_status = 128 + 13;

// One line, with the system's words for the failure.
inline std::string output_failure_message(std::string_view reason) {
  return std::string("vortano: cannot write to standard output: ").append(reason).append("\n");
}

}  // namespace vortano
