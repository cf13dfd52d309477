// The Windows console's input as the keyboard terminal: raw mode is the
// console's input mode with line input, echo and Ctrl+C processing off and
// resize records on. Ctrl+C and Ctrl+Break then reach the keyboard as break
// keys (console_breaks.h). No process groups: the program is always in the
// foreground, and nothing is typed in a normal mode before the keyboard
// reads, since the console hands over whole input records.
#pragma once

#include "platform/terminal_session.h"
#include "platform/windows/console_as_found.h"

namespace vortano::platform {

// Whether fd is the console.
bool is_console_stream(int fd);

class ConsoleSession final : public TerminalSession {
 public:
  // The modes as found are kept in the console's state, where the console's
  // own handlers reach them.
  ConsoleSession(int fd, const ConsoleAsFound& console) : fd_(fd), console_(console) {}
  ~ConsoleSession() override { leave_raw_mode(); }
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  int fd() const override { return fd_; }
  bool is_terminal(int fd) const override { return is_console_stream(fd); }
  bool enter_raw_mode() override;
  void leave_raw_mode() override;
  bool reclaim_raw_mode() override { return true; }
  bool in_foreground() const override { return true; }
  std::size_t take_cooked_bytes(std::size_t) override { return 0; }
  void discard_input() override;

 private:
  int fd_;
  const ConsoleAsFound& console_;
  bool raw_ = false;
};

}  // namespace vortano::platform
