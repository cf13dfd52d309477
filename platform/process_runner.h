// Running another program to its end: its standard input given, its
// standard output and error collected. The host hands one in where it can
// start programs (POSIX); elsewhere there is none.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vortano::platform {

struct ProcessOutcome {
  enum class End {
    exited,       // `status` is the exit status
    signalled,    // `status` is the signal that ended it
    not_started,  // `status` is the error number (ENOENT: no such program)
  };
  End end = End::not_started;
  int status = 0;
  std::string output;
  std::string errors;
};

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;

  // Runs `program`, looked up on PATH, with its arguments, and waits for
  // its end. It reads `input` on its standard input, then end of file; it
  // is ended by the signals that end this program's process group (Ctrl+C)
  // even where this program ignores them. Safe from several threads at once.
  virtual ProcessOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                             std::string_view input) = 0;
};

// This host's, or null where the host starts no programs.
std::unique_ptr<ProcessRunner> open_process_runner();

}  // namespace vortano::platform
