// The session on a POSIX terminal: its termios settings, its process
// groups, and the bytes its normal mode queued before raw mode began. The
// signal handlers see only its mirror (raw_mode_mirror.h).
#pragma once

#include <termios.h>

#include <cstddef>

#include "platform/terminal_events.h"
#include "platform/terminal_session.h"

namespace vortano::platform {

class PosixTerminalSession final : public TerminalSession {
 public:
  // The events tell the continues after a stop, which may have changed the
  // settings and the foreground.
  PosixTerminalSession(int fd, const TerminalEvents& events) : fd_(fd), events_(events) {}
  ~PosixTerminalSession() override;
  PosixTerminalSession(const PosixTerminalSession&) = delete;
  PosixTerminalSession& operator=(const PosixTerminalSession&) = delete;

  int fd() const override { return fd_; }
  bool is_terminal(int fd) const override;
  bool enter_raw_mode() override;
  void leave_raw_mode() override;
  bool reclaim_raw_mode() override;
  bool in_foreground() const override;
  std::size_t take_cooked_bytes(std::size_t read) override;
  void discard_input() override;

 private:
  void set_raw();

  int fd_;
  const TerminalEvents& events_;
  termios saved_{};
  termios raw_{};
  bool entered_ = false;
  // The continues counted when raw mode was last set.
  unsigned set_at_continue_ = 0;
  // Input queued in the normal mode when raw mode began.
  std::size_t cooked_bytes_left_ = 0;
  // Found in the foreground, and the continues counted then: only a stop and
  // a continue put a running program in the background.
  mutable bool foreground_seen_ = false;
  mutable unsigned foreground_at_continue_ = 0;
};

}  // namespace vortano::platform
