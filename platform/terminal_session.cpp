#include "platform/terminal_session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/raw_mode_mirror.h"
#include "platform/terminal_events.h"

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

struct TerminalSession::Settings {
  termios saved{};
  termios raw{};
  bool entered = false;
  // The continues counted when raw mode was last set.
  unsigned set_at_continue = 0;
  // Input queued in the normal mode when raw mode began.
  std::size_t cooked_bytes_left = 0;
  // Found in the foreground, and the continues counted then: only a stop and
  // a continue put a running program in the background.
  bool foreground_seen = false;
  unsigned foreground_at_continue = 0;

  void set_raw(int fd) {
    set_at_continue = terminal_event_counts().continues;
    if (set_settings(fd, TCSADRAIN, raw)) mirror_raw_in_force(true);
  }
};

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

TerminalSession::TerminalSession(int fd) : fd_(fd), settings_(std::make_unique<Settings>()) {}

TerminalSession::~TerminalSession() {
  leave_raw_mode();
}

// Asked before every frame: asking the terminal each time was two of the six
// system calls of an echoed key.
bool TerminalSession::in_foreground() const {
  const unsigned continues = terminal_event_counts().continues;
  if (settings_->foreground_seen && settings_->foreground_at_continue == continues) return true;
  const pid_t group = tcgetpgrp(fd_);
  const bool foreground = group < 0 || group == getpgrp();
  settings_->foreground_seen = foreground;
  settings_->foreground_at_continue = continues;
  return foreground;
}

bool TerminalSession::enter_raw_mode() {
  termios original{};
  if (tcgetattr(fd_, &original) != 0) return false;
  settings_->saved = original;
  settings_->raw = raw_from(original);
  mirror_raw_mode(fd_, settings_->saved, settings_->raw);
  settings_->entered = true;
  // In the background, the terminal driver stops the program here (SIGTTOU)
  // until it is brought to the foreground; the setting is made then.
  settings_->set_raw(fd_);
  // Counted once raw: counted before, keys still on their way from the
  // terminal could reach the normal mode after the count, their Enter made a
  // line feed. A key that comes just after the switch is counted too, which
  // matters only for a Ctrl+J typed in that instant.
  int queued = 0;
  if (ioctl(fd_, FIONREAD, &queued) == 0 && queued > 0) {
    settings_->cooked_bytes_left = static_cast<std::size_t>(queued);
  }
  return true;
}

void TerminalSession::leave_raw_mode() {
  if (!settings_->entered) return;
  if (raw_mode_mirrored_in_force()) set_settings(fd_, TCSADRAIN, settings_->saved);
  // Only now: an ending signal in between must still find the settings.
  withdraw_raw_mode_mirror();
  settings_->entered = false;
}

bool TerminalSession::reclaim_raw_mode() {
  if (!settings_->entered) return true;
  const bool continued = terminal_event_counts().continues != settings_->set_at_continue;
  if (raw_mode_mirrored_in_force() && !continued) return true;
  if (!in_foreground()) return false;
  settings_->set_raw(fd_);
  return true;
}

std::size_t TerminalSession::take_cooked_bytes(std::size_t read) {
  const std::size_t cooked = std::min(read, settings_->cooked_bytes_left);
  settings_->cooked_bytes_left -= cooked;
  return cooked;
}

void TerminalSession::discard_input() {
  tcflush(fd_, TCIFLUSH);
}

}  // namespace vortano::platform
