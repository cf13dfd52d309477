// Operating-system services kept in memory, for tests: standard output is
// collected as bytes.
#pragma once

#include <string>

#include "platform/os_services.h"

namespace vortano::platform {

// Records calls in place of a real console: the console answers are fixed at construction, output
// gathers in a string, and flushes and pauses are only counted, for a test to read back.
class MemoryOs final : public OsServices {
 public:
  MemoryOs(bool stdin_is_console, bool stdout_is_console)
      : stdin_console_(stdin_is_console), stdout_console_(stdout_is_console) {}

  bool stdin_is_console() override { return stdin_console_; }
  bool stdout_is_console() override { return stdout_console_; }
  void write_stdout(std::string_view bytes) override { stdout_.append(bytes); }
  // Written bytes are already in stdout_, so a flush changes nothing but the count.
  void flush_stdout() override { ++flushes_; }
  void save_and_disable_break_checking() override {
    break_checking_ = false;
    saved_ = true;
  }
  void restore_break_checking() override {
    // Goes back to true, the starting value; saved_ stays set, so restoring twice gives the same
    // result.
    if (saved_) break_checking_ = true;
  }
  void pause() override { ++pauses_; }

  const std::string& stdout_bytes() const { return stdout_; }
  // The flush and pause counts keep running across a clear.
  void clear_stdout() { stdout_.clear(); }
  bool break_checking() const { return break_checking_; }
  int pauses() const { return pauses_; }
  int flushes() const { return flushes_; }

 private:
  bool stdin_console_;
  bool stdout_console_;
  std::string stdout_;
  bool break_checking_ = true;
  bool saved_ = false;
  int pauses_ = 0;
  int flushes_ = 0;
};

}  // namespace vortano::platform
