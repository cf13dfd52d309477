#include "platform/posix/display_leave.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "platform/write_all.h"

namespace vortano::platform {

namespace {

struct LeaveBytes {
  int fd = -1;
  std::array<char, TerminalLeave::bytes_limit> bytes{};
  std::size_t size = 0;
};
LeaveBytes leave_buffers[2];
std::atomic<int> leave_current{0};
// The bytes set last have been written: the terminal is left already.
volatile sig_atomic_t display_left = 0;

}  // namespace

void PosixDisplayLeave::set_leave(int fd, std::string_view bytes) {
  // Written into the buffer the handler does not read, then made the one it
  // reads: a signal in between finds the previous bytes whole.
  const int next = 1 - leave_current.load(std::memory_order_relaxed);
  LeaveBytes& buffer = leave_buffers[next];
  buffer.size = std::min(bytes.size(), bytes_limit);
  std::copy_n(bytes.begin(), buffer.size, buffer.bytes.begin());
  buffer.fd = fd;
  leave_current.store(next, std::memory_order_release);
  display_left = 0;
}

void leave_display_terminal() {
  const LeaveBytes& buffer = leave_buffers[leave_current.load(std::memory_order_acquire)];
  if (buffer.fd < 0 || display_left) return;
  display_left = 1;
  const int saved_errno = errno;
  write_all(buffer.fd, std::string_view(buffer.bytes.data(), buffer.size));
  errno = saved_errno;
}

}  // namespace vortano::platform
