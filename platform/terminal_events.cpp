#include "platform/terminal_events.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include "platform/write_all.h"

namespace vortano::platform {

namespace {

// Lock-free, so that a handler may count on them.
std::atomic<unsigned> resizes_noted{0};
std::atomic<unsigned> continues_noted{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
struct LeaveBytes {
  int fd = -1;
  std::array<char, leave_bytes_limit> bytes{};
  std::size_t size = 0;
};
LeaveBytes leave_buffers[2];
std::atomic<int> leave_current{0};
// The bytes set last have been written: the terminal is left already.
volatile sig_atomic_t display_left = 0;
// Both ends non-blocking: a handler never waits on a full pipe, and
// draining stops when it is empty.
int wake_pipe[2] = {-1, -1};

void wake_waiters() {
  const int fd = wake_pipe[1];
  if (fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  ssize_t written = write(fd, &byte, 1);
  (void)written;
  errno = saved_errno;
}

void handle_winch(int) {
  note_resize();
}
void handle_cont(int) {
  note_continue();
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for a key must wake up to let the event be served.
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_terminal_event_signals() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  install(SIGWINCH, handle_winch);
  install(SIGCONT, handle_cont);
}

void note_resize() {
  resizes_noted.fetch_add(1, std::memory_order_relaxed);
  wake_waiters();
}
void note_continue() {
  continues_noted.fetch_add(1, std::memory_order_relaxed);
  wake_waiters();
}

int terminal_event_wake_fd() {
  return wake_pipe[0];
}

void drain_terminal_event_wakes() {
  if (wake_pipe[0] < 0) return;
  char bytes[64];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

TerminalEventCounts terminal_event_counts() {
  return TerminalEventCounts{resizes_noted.load(std::memory_order_relaxed),
                             continues_noted.load(std::memory_order_relaxed)};
}

void set_display_leave(int fd, std::string_view bytes) {
  // Written into the buffer the handler does not read, then made the one it
  // reads: a signal in between finds the previous bytes whole.
  const int next = 1 - leave_current.load(std::memory_order_relaxed);
  LeaveBytes& buffer = leave_buffers[next];
  buffer.size = std::min(bytes.size(), leave_bytes_limit);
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
