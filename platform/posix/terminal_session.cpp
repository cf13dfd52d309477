#include "platform/posix/terminal_session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/raw_mode_mirror.h"

namespace vortano::platform {

namespace {

// An interrupted change of the settings is made again.
bool set_settings(int fd, int when, const termios& settings) {
  while (tcsetattr(fd, when, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

termios raw_from(const termios& original) {
  termios raw = original;
  // Lines are edited by the program itself, key by key.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // The program echoes what it accepts, where it belongs on the screen.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Ctrl+C is the break key, read at a prompt; Ctrl+Z and Ctrl+\ are keys.
  raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  // Ctrl+V and Ctrl+O reach the line editor instead of the terminal driver.
  raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  // Ctrl+S and Ctrl+Q are keys, not flow control.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  // Enter arrives as CR and Ctrl+J as LF, untranslated.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  // Every byte of a UTF-8 key arrives whole.
  raw.c_iflag &= ~static_cast<tcflag_t>(ISTRIP);
  // A read returns as soon as one byte is there, and waits for it.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

void PosixTerminalSession::set_raw() {
  set_at_continue_ = events_.counts().continues;
  if (set_settings(fd_, TCSADRAIN, raw_)) mirror_raw_in_force(true);
}

bool PosixTerminalSession::is_terminal(int fd) const {
  return ::isatty(fd) == 1;
}

// An end that skipped leave_raw_mode() still leaves the settings as found.
PosixTerminalSession::~PosixTerminalSession() {
  leave_raw_mode();
}

// Asked before every frame: asking the terminal each time was two of the six
// system calls of an echoed key.
bool PosixTerminalSession::in_foreground() const {
  const unsigned continues = events_.counts().continues;
  if (foreground_seen_ && foreground_at_continue_ == continues) return true;
  const pid_t group = tcgetpgrp(fd_);
  const bool foreground = group < 0 || group == getpgrp();
  foreground_seen_ = foreground;
  foreground_at_continue_ = continues;
  return foreground;
}

bool PosixTerminalSession::enter_raw_mode() {
  termios original{};
  if (tcgetattr(fd_, &original) != 0) return false;
  saved_ = original;
  raw_ = raw_from(original);
  mirror_raw_mode(fd_, saved_, raw_);
  entered_ = true;
  // In the background, the terminal driver stops the program here (SIGTTOU)
  // until it is brought to the foreground; the setting is made then.
  set_raw();
  // Counted once raw: counted before, keys still on their way from the
  // terminal could reach the normal mode after the count, their Enter made a
  // line feed. A key that comes just after the switch is counted too, which
  // matters only for a Ctrl+J typed in that instant.
  int queued = 0;
  if (ioctl(fd_, FIONREAD, &queued) == 0 && queued > 0) {
    cooked_bytes_left_ = static_cast<std::size_t>(queued);
  }
  return true;
}

void PosixTerminalSession::leave_raw_mode() {
  if (!entered_) return;
  if (raw_mode_mirrored_in_force()) set_settings(fd_, TCSADRAIN, saved_);
  // Only now: an ending signal in between must still find the settings.
  withdraw_raw_mode_mirror();
  entered_ = false;
}

bool PosixTerminalSession::reclaim_raw_mode() {
  if (!entered_) return true;
  const bool continued = events_.counts().continues != set_at_continue_;
  if (raw_mode_mirrored_in_force() && !continued) return true;
  if (!in_foreground()) return false;
  set_raw();
  return true;
}

std::size_t PosixTerminalSession::take_cooked_bytes(std::size_t read) {
  const std::size_t cooked = std::min(read, cooked_bytes_left_);
  cooked_bytes_left_ -= cooked;
  return cooked;
}

void PosixTerminalSession::discard_input() {
  tcflush(fd_, TCIFLUSH);
}

}  // namespace vortano::platform
