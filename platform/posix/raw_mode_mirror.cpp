#include "platform/posix/raw_mode_mirror.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace vortano::platform {

namespace {

struct Mirror {
  termios saved{};
  termios raw{};
  // The terminal, or -1; written after the settings, so that a handler that
  // sees it also sees them.
  volatile sig_atomic_t fd = -1;
  volatile sig_atomic_t raw_in_force = 0;
};

Mirror mirror;

// Not waiting for the output to drain: a handler must never block.
void set_now(int fd, const termios& settings) {
  const int saved_errno = errno;
  while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
  errno = saved_errno;
}

}  // namespace

void mirror_raw_mode(int fd, const termios& saved, const termios& raw) {
  mirror.saved = saved;
  mirror.raw = raw;
  std::atomic_signal_fence(std::memory_order_release);
  mirror.fd = fd;
}

void withdraw_raw_mode_mirror() {
  mirror.fd = -1;
  mirror.raw_in_force = 0;
}

void mirror_raw_in_force(bool in_force) {
  mirror.raw_in_force = in_force ? 1 : 0;
}

bool raw_mode_mirrored_in_force() {
  return mirror.raw_in_force != 0;
}

bool release_terminal_from_signal() {
  const int fd = mirror.fd;
  std::atomic_signal_fence(std::memory_order_acquire);
  if (fd < 0 || !mirror.raw_in_force) return false;
  mirror.raw_in_force = 0;
  set_now(fd, mirror.saved);
  return true;
}

void reclaim_terminal_from_signal() {
  const int fd = mirror.fd;
  std::atomic_signal_fence(std::memory_order_acquire);
  if (fd < 0 || mirror.raw_in_force) return;
  const pid_t group = tcgetpgrp(fd);
  if (group >= 0 && group != getpgrp()) return;
  set_now(fd, mirror.raw);
  mirror.raw_in_force = 1;
}

}  // namespace vortano::platform
