#include "platform/terminal_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/terminal_events.h"

namespace vortano::platform {

namespace {

termios saved_settings{};
termios raw_settings{};
// The terminal the program keeps in raw mode, or -1; written after the
// settings, so that a signal handler that sees it also sees them.
volatile sig_atomic_t raw_fd = -1;
// Whether the raw settings are in force on it now: not while the program
// is stopped, nor before it comes to the foreground again.
volatile sig_atomic_t raw_in_force = 0;
// The continues counted when raw mode was last set.
unsigned set_at_continue = 0;
// Input queued in the normal mode when raw mode began.
std::size_t cooked_bytes_left = 0;

// An interrupted change of the settings is made again.
bool set_settings(int fd, int when, const termios& settings) {
  while (tcsetattr(fd, when, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void set_raw_settings(int fd) {
  set_at_continue = terminal_event_counts().continues;
  if (set_settings(fd, TCSADRAIN, raw_settings)) raw_in_force = 1;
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

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

bool in_foreground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

bool enter_raw_mode(int fd) {
  termios original{};
  if (tcgetattr(fd, &original) != 0) return false;
  saved_settings = original;
  raw_settings = raw_from(original);
  int queued = 0;
  if (ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) {
    cooked_bytes_left = static_cast<std::size_t>(queued);
  }
  std::atomic_signal_fence(std::memory_order_release);
  raw_fd = fd;
  // In the background, the terminal driver stops the program here (SIGTTOU)
  // until it is brought to the foreground; the setting is made then.
  set_raw_settings(fd);
  return true;
}

void leave_raw_mode() {
  const int fd = raw_fd;
  if (fd < 0) return;
  if (raw_in_force) set_settings(fd, TCSADRAIN, saved_settings);
  // Only now: an ending signal in between must still find the settings.
  raw_fd = -1;
  raw_in_force = 0;
}

bool keep_raw_mode() {
  const int fd = raw_fd;
  if (fd < 0) return true;
  const bool continued = terminal_event_counts().continues != set_at_continue;
  if (raw_in_force && !continued) return true;
  if (!in_foreground(fd)) return false;
  set_raw_settings(fd);
  return true;
}

std::size_t take_cooked_bytes(std::size_t read) {
  const std::size_t cooked = std::min(read, cooked_bytes_left);
  cooked_bytes_left -= cooked;
  return cooked;
}

bool release_terminal_from_signal() {
  const int fd = raw_fd;
  std::atomic_signal_fence(std::memory_order_acquire);
  if (fd < 0 || !raw_in_force) return false;
  raw_in_force = 0;
  // Not waiting for the output to drain: a handler must never block.
  set_settings(fd, TCSANOW, saved_settings);
  return true;
}

void discard_terminal_input(int fd) {
  tcflush(fd, TCIFLUSH);
}

}  // namespace vortano::platform
