// A write to standard output that failed: what it held is lost, and the
// program cannot go on as if it had been written.
#pragma once

#include <string>

namespace vortano::platform {

struct OutputFailure {
  // A pipe whose reader went away: EPIPE, or on Windows ERROR_NO_DATA,
  // ERROR_BROKEN_PIPE and ERROR_PIPE_NOT_CONNECTED.
  bool reader_gone = false;
  // The system's own words for the failure ("No space left on device").
  std::string reason;
};

}  // namespace vortano::platform
