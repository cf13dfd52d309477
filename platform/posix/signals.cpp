#include "platform/posix/signals.h"

#include <signal.h>

#include <array>
#include <cerrno>

#include "platform/posix/display_leave.h"
#include "platform/posix/raw_mode_mirror.h"
#include "platform/posix/terminal_events.h"

namespace vortano::platform {

namespace {

// Every signal whose default action ends the process, but SIGPIPE (held off
// until the program's end, end_by_broken_pipe), SIGXFSZ (ignored from the
// start, so that a write past the file-size limit is a failed write like
// any other: standard_streams.h) and SIGKILL (which cannot be caught). The
// real-time signals end it too.
constexpr std::array ending_signals{
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The signals whose default action stops the process, but SIGSTOP.
constexpr std::array stop_signals{SIGTSTP, SIGTTIN, SIGTTOU};

// The parent had SIGPIPE ignored: a write to a pipe without a reader is a
// failed write, as it is to every filter then.
bool broken_pipe_ignored = false;

// A crash from running out of stack still finds a stack to restore on.
alignas(16) char alternate_stack[64 * 1024];

// The terminal as the program found it, and the cursor on a fresh line
// below what the program drew there. Once only: a program stopped again in
// the background has left the terminal to the shell already.
void release_terminal() {
  release_terminal_from_signal();
  leave_display_terminal();
}

void end_by_signal(int signal_number) {
  release_terminal();
  // The default action once this handler returns (or the faulting step runs
  // again), so that the parent sees the process ended by the signal it was
  // sent, and a crash leaves its core dump.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void stop_by_signal(int signal_number) {
  const int saved_errno = errno;
  release_terminal();
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal_number, &stop, &ours);
  sigset_t only_this;
  sigemptyset(&only_this);
  sigaddset(&only_this, signal_number);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &only_this, &before);
  const unsigned continues = terminal_event_counts().continues;
  // Stops here, until SIGCONT; its handler notes the continue.
  ::raise(signal_number);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(signal_number, &ours, nullptr);
  // No continue: the kernel threw the stop away (the process group is
  // orphaned, as for a session leader). The terminal is taken back at once,
  // and the continue noted, so that the display is drawn afresh.
  if (terminal_event_counts().continues == continues) {
    reclaim_terminal_from_signal();
    note_continue();
  }
  errno = saved_errno;
}

template <std::size_t count>
void install(const std::array<int, count>& signals, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // One at a time: a second one waits until the first has left the
  // terminal as it was.
  for (int signal_number : ending_signals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : stop_signals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : signals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    // A signal the parent had ignored (nohup, a background job) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

void install_signal_handlers() {
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  install(ending_signals, end_by_signal);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    install(std::array{signal_number}, end_by_signal);
  }
#endif
  install(stop_signals, stop_by_signal);
  broken_pipe_ignored = ::signal(SIGPIPE, SIG_IGN) == SIG_IGN;
  install_terminal_event_signals();
}

bool end_by_broken_pipe() {
  if (broken_pipe_ignored) return false;
  // As in a handler: no other ending or stopping signal comes between.
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal_number : ending_signals) sigaddset(&ending, signal_number);
  for (int signal_number : stop_signals) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  end_by_signal(SIGPIPE);
  // Delivered once unblocked, even to a process that had it blocked.
  sigset_t broken_pipe;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &broken_pipe, nullptr);
  return true;
}

}  // namespace vortano::platform
