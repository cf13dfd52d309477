// How a host ends the program for a standard output whose reader went away
// (OsServices::end_by_broken_pipe). A host without such an end gives none:
// the program then ends quietly.
#pragma once

namespace vortano::platform {

class BrokenPipeEnd {
 public:
  virtual ~BrokenPipeEnd() = default;
  // Puts the terminal back as an ending signal does and ends the process as
  // the write would have ended a Unix filter; true where the host has no
  // such signal and the caller is to end quietly instead. False, the
  // terminal left alone, where the write is a failure like any other.
  virtual bool end_by_broken_pipe() = 0;
};

}  // namespace vortano::platform
