// Programs started with posix_spawn, their standard streams on pipes.
#pragma once

#include "platform/process_runner.h"

namespace vortano::platform {

class PosixProcessRunner final : public ProcessRunner {
 public:
  ProcessOutcome run(const std::string& program, const std::vector<std::string>& arguments,
                     std::string_view input) override;
};

}  // namespace vortano::platform
