// A process runner that starts nothing: each run answers with the outcome
// given, and keeps what it was asked.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace vortano::testing {

class ScriptedProcessRunner final : public platform::ProcessRunner {
 public:
  explicit ScriptedProcessRunner(platform::ProcessOutcome answer) : answer_(std::move(answer)) {}

  platform::ProcessOutcome run(const std::string& program, const std::vector<std::string>&,
                               std::string_view input) override {
    const std::lock_guard lock(mutex_);
    programs.push_back(program);
    inputs.emplace_back(input);
    return answer_;
  }

  std::vector<std::string> programs, inputs;

 private:
  std::mutex mutex_;
  platform::ProcessOutcome answer_;
};

}  // namespace vortano::testing
