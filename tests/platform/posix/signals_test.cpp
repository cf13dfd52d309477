#include "platform/posix/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/posix/display_leave.h"
#include "platform/posix/terminal_events.h"
#include "platform/stream_os.h"
#include "platform/write_all.h"
#include "tests/platform/posix/posix_terminal.h"

namespace vortano::platform {
namespace {

// Reads what the terminal has been sent, until it stays quiet.
std::string drain(int master) {
  std::string text;
  char buffer[256];
  pollfd ready{master, POLLIN, 0};
  while (::poll(&ready, 1, 100) > 0) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// A child in raw mode on a terminal, as the program runs, waiting to be
// ended from outside. One that leads its session has the terminal as its
// own and lets only the signal handlers touch it after the start: its
// process group is orphaned, so the kernel throws its stops away.
class RawChild {
 public:
  enum class Kind { job, session_leader };

  explicit RawChild(Kind kind = Kind::job) {
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ::tcgetattr(slave_, &before_);
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      if (kind == Kind::session_leader && (::setsid() < 0 || ::ioctl(slave_, TIOCSCTTY, 0) != 0)) {
        ::_exit(1);
      }
      install_signal_handlers();
      PosixDisplayLeave().set_leave(slave_, "\x1b[0m\x1b[0 q\x1b[?25h");
      PosixTerminal terminal(slave_);
      const DescriptorWrite write;
      StreamOs os(write, slave_, slave_, &terminal.session);
      os.save_and_disable_break_checking();
      // The cursor hidden, as while the program prints.
      (void)!::write(slave_, "\x1b[?25l", 6);
      (void)!::write(ready[1], "r", 1);
      for (;;) {
        if (kind == Kind::session_leader) {
          ::pause();
          continue;
        }
        os.pause();
        terminal.session.reclaim_raw_mode();
      }
    }
    ::close(ready[1]);
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
  }
  ~RawChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(slave_);
    ::close(master_);
  }

  // Sends the signal and returns the child's wait status; a child that
  // outlives it by seconds is killed, and counts as not ended by it.
  int end_by(int signal_number) {
    ::kill(pid_, signal_number);
    int status = 0;
    for (int i = 0; i < 250; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      ::usleep(20'000);
    }
    return 0;
  }

  termios settings() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  const termios& before() const { return before_; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST(EndingSignals, RestoreTheTerminalThenEndByTheSignal) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    RawChild child;
    ASSERT_EQ(child.settings().c_lflag & (ICANON | ECHO), 0u);
    const int status = child.end_by(signal_number);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(child.settings().c_lflag, child.before().c_lflag);
    EXPECT_EQ(child.settings().c_iflag, child.before().c_iflag);
    const std::string sent = drain(child.master());
    const std::size_t hidden = sent.find("\x1b[?25l");
    const std::size_t shown = sent.rfind("\x1b[?25h");
    ASSERT_NE(hidden, std::string::npos);
    ASSERT_NE(shown, std::string::npos);
    EXPECT_GT(shown, hidden);
    EXPECT_NE(sent.find("\x1b[0m"), std::string::npos);
  }
}

TEST(EndingSignals, ContinueAfterAStopGoesRawAgain) {
  RawChild child;
  ::kill(child.pid(), SIGSTOP);
  int status = 0;
  ::waitpid(child.pid(), &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  // What a job-control shell does while the program is stopped.
  ::tcsetattr(child.slave(), TCSANOW, &child.before());
  ::kill(child.pid(), SIGCONT);
  bool raw = false;
  for (int i = 0; i < 100 && !raw; ++i) {
    ::usleep(20'000);
    raw = (child.settings().c_lflag & (ICANON | ECHO)) == 0;
  }
  EXPECT_TRUE(raw);
}

// A stop the kernel throws away gives the terminal back as for any stop,
// then takes it back at once: raw again, and the process never stopped.
TEST(StopSignals, StopThrownAwayTakesTheTerminalBackAtOnce) {
  for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(signal_number);
    RawChild child(RawChild::Kind::session_leader);
    drain(child.master());
    ::kill(child.pid(), signal_number);
    // Once the terminal has been left, the cursor shown on it.
    EXPECT_NE(drain(child.master()).find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(child.settings().c_lflag & (ICANON | ECHO | ISIG), 0u);
    int status = 0;
    EXPECT_EQ(::waitpid(child.pid(), &status, WNOHANG | WUNTRACED), 0);
  }
}

}  // namespace
}  // namespace vortano::platform
