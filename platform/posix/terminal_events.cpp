#include "platform/posix/terminal_events.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace vortano::platform {

namespace {

// Lock-free, so that a handler may count on them.
std::atomic<unsigned> resizes_noted{0};
std::atomic<unsigned> continues_noted{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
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

TerminalEventCounts PosixTerminalEvents::counts() const {
  return terminal_event_counts();
}

int PosixTerminalEvents::wake_fd() const {
  return wake_pipe[0];
}

void PosixTerminalEvents::drain_wakes() const {
  if (wake_pipe[0] < 0) return;
  char bytes[64];
  while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

TerminalEventCounts terminal_event_counts() {
  return TerminalEventCounts{resizes_noted.load(std::memory_order_relaxed),
                             continues_noted.load(std::memory_order_relaxed)};
}

}  // namespace vortano::platform
