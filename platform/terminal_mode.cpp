#include "platform/terminal_mode.h"

#include <signal.h>
#include <termios.h>

#include <atomic>

#include "platform/terminal_events.h"

namespace vortano::platform {

namespace {

termios saved_settings{};
termios raw_settings{};
// The terminal in raw mode, or -1; written after the settings, so that a
// signal handler that sees it also sees them.
volatile sig_atomic_t raw_fd = -1;

// The continues counted when raw mode was last set.
unsigned set_at_continue = 0;

void set_raw_settings(int fd) {
  set_at_continue = terminal_event_counts().continues;
  tcsetattr(fd, TCSADRAIN, &raw_settings);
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

bool enter_raw_mode(int fd) {
  termios original{};
  if (tcgetattr(fd, &original) != 0) return false;
  saved_settings = original;
  raw_settings = raw_from(original);
  std::atomic_signal_fence(std::memory_order_release);
  raw_fd = fd;
  set_raw_settings(fd);
  return true;
}

void leave_raw_mode() {
  const int fd = raw_fd;
  if (fd < 0) return;
  tcsetattr(fd, TCSADRAIN, &saved_settings);
  // Only now: an ending signal in between must still find the settings.
  raw_fd = -1;
}

void keep_raw_mode() {
  const int fd = raw_fd;
  if (fd < 0 || terminal_event_counts().continues == set_at_continue) return;
  set_raw_settings(fd);
}

void restore_saved_mode_from_signal() {
  const int fd = raw_fd;
  std::atomic_signal_fence(std::memory_order_acquire);
  // Not waiting for the output to drain: a handler must never block.
  if (fd >= 0) tcsetattr(fd, TCSANOW, &saved_settings);
}

}  // namespace vortano::platform
