// A WASI host has no terminal settings, no process groups and no signals.
// The terminal it may hand over is standard input and output together,
// raw from the start: the environment says so with VORTANO_TERMINAL=1,
// since a WASI runtime started from a shell can pass a terminal whose line
// discipline is still cooked.
#pragma once

#include "platform/terminal_session.h"

namespace vortano::platform {

// Whether fd is the terminal handed over.
bool is_wasi_terminal(int fd);

class WasiTerminalSession final : public TerminalSession {
 public:
  explicit WasiTerminalSession(int fd) : fd_(fd) {}

  int fd() const override { return fd_; }
  bool is_terminal(int fd) const override { return is_wasi_terminal(fd); }
  // Already raw: nothing to save, set or restore.
  bool enter_raw_mode() override { return is_wasi_terminal(fd_); }
  void leave_raw_mode() override {}
  bool reclaim_raw_mode() override { return true; }
  bool in_foreground() const override { return true; }
  // Nothing was typed in a normal mode.
  std::size_t take_cooked_bytes(std::size_t) override { return 0; }
  // No queue between the terminal and the program's reads: what was typed
  // is read and dropped by the keyboard itself.
  void discard_input() override {}

 private:
  int fd_;
};

}  // namespace vortano::platform
