// Operating-system services kept in memory, for tests: standard output and
// standard error are collected as bytes, and standard output can be made to
// fail.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "platform/os_services.h"
#include "platform/output_failure.h"
#include "platform/plain_bytes.h"

namespace vortano::platform {

// Output passes through write_stdout(), which collects bytes until a flush throws the failure set
// for it. From then on failed_ stays set: later output is dropped, while the bytes collected
// before remain readable.
class MemoryOs final : public OsServices {
 public:
  MemoryOs(bool stdin_is_console, bool stdout_is_console)
      : stdin_console_(stdin_is_console), stdout_console_(stdout_is_console) {}

  bool stdin_is_console() override { return stdin_console_; }
  bool stdout_is_console() override { return stdout_console_; }
  void write_stdout(std::string_view bytes) override {
    if (!failed_) stdout_.append(bytes);
  }
  std::size_t write_plain_stdout(std::string_view bytes) override {
    room_.resize(bytes.size());
    // The copy goes through write_stdout() so that a failed output drops it too; the count
    // returned is the same either way.
    const std::size_t written = copy_plain_bytes(bytes, room_.data());
    write_stdout({room_.data(), written});
    return written;
  }
  // A failure set by fail_next_flush() is thrown once, as a write fails.
  void flush_stdout() override {
    ++flushes_;
    if (!next_failure_) return;
    // Set before the throw, which leaves the function. The exchange empties next_failure_ first,
    // so the flush after this one returns normally.
    failed_ = true;
    throw *std::exchange(next_failure_, std::nullopt);
  }
  void write_stderr(std::string_view bytes) override { stderr_.append(bytes); }
  bool end_by_broken_pipe() override {
    ++broken_pipe_ends_;
    // The call is counted whichever answer it gives.
    return !broken_pipe_signal_ignored_;
  }
  void save_and_disable_break_checking() override {
    break_checking_ = false;
    saved_ = true;
  }
  void restore_break_checking() override {
    // Without an earlier save this changes nothing.
    if (saved_) break_checking_ = true;
  }
  void pause() override { ++pauses_; }

  // A second failure set before the flush replaces the first.
  void fail_next_flush(OutputFailure failure) { next_failure_ = std::move(failure); }
  // As a parent that ignores SIGPIPE leaves it.
  void ignore_broken_pipe_signal() { broken_pipe_signal_ignored_ = true; }

  const std::string& stdout_bytes() const { return stdout_; }
  const std::string& stderr_bytes() const { return stderr_; }
  int broken_pipe_ends() const { return broken_pipe_ends_; }
  void clear_stdout() { stdout_.clear(); }
  bool break_checking() const { return break_checking_; }
  int pauses() const { return pauses_; }
  int flushes() const { return flushes_; }

 private:
  bool stdin_console_;
  bool stdout_console_;
  std::string stdout_;
  std::string room_;
  std::string stderr_;
  std::optional<OutputFailure> next_failure_;
  bool failed_ = false;
  bool broken_pipe_signal_ignored_ = false;
  int broken_pipe_ends_ = 0;
  bool break_checking_ = true;
  bool saved_ = false;
  int pauses_ = 0;
  int flushes_ = 0;
};

}  // namespace vortano::platform
