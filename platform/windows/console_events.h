// The Windows console reports a resize as an input record, which the
// console keyboard reads and notes here for the display. It has no stops,
// no continues, and no signal to wake a wait.
#pragma once

#include <atomic>

#include "platform/terminal_events.h"

namespace vortano::platform {

class ConsoleEvents final : public TerminalEvents {
 public:
  void note_resize() { resizes_.fetch_add(1); }

  TerminalEventCounts counts() const override { return TerminalEventCounts{resizes_.load(), 0}; }
  int wake_fd() const override { return -1; }
  void drain_wakes() const override {}

 private:
  std::atomic<unsigned> resizes_{0};
};

}  // namespace vortano::platform
