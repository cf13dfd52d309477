#include "platform/stream_os.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/descriptor_terminal/terminal_keyboard.h"
#include "platform/output_failure.h"
#include "platform/write_all.h"
#include "tests/platform/next_key.h"
#include "tests/platform/posix/posix_terminal.h"

namespace vortano::platform {
namespace {

const DescriptorWrite descriptor_write;

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    close_reader();
    close_writer();
  }
  void close_reader() {
    if (fds[0] >= 0) ::close(fds[0]);
    fds[0] = -1;
  }
  void close_writer() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int reader() const { return fds[0]; }
  int writer() const { return fds[1]; }
  int fds[2] = {-1, -1};
};

struct Pty {
  Pty() { EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Pty() {
    ::close(slave);
    ::close(master);
  }
  termios settings() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(slave, &t), 0);
    return t;
  }
  int master = -1;
  int slave = -1;
};

// A failed write is told once, with the system's reason; what reached the
// output before stays, and nothing is written after it. The program holds
// SIGPIPE off (signals.h), so that a reader that went away fails the write.
TEST(StreamOs, AFailedWriteIsToldOnceAndNothingIsWrittenAfterIt) {
  ::signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  StreamOs os(descriptor_write, pipe.writer(), pipe.writer());
  os.write_stdout("Lunghezza");
  os.flush_stdout();
  char arrived[16] = {};
  ASSERT_EQ(::read(pipe.reader(), arrived, sizeof arrived), 9);
  EXPECT_STREQ(arrived, "Lunghezza");
  pipe.close_reader();
  os.write_stdout("Diametro");
  try {
    os.flush_stdout();
    ADD_FAILURE() << "a write to a pipe without a reader succeeded";
  } catch (const OutputFailure& failure) {
    EXPECT_TRUE(failure.reader_gone);
    EXPECT_EQ(failure.reason, "Broken pipe");
  }
  os.write_stdout("Frequenza");
  EXPECT_NO_THROW(os.flush_stdout());
  EXPECT_NO_THROW(os.restore_break_checking());
}

TEST(StreamOs, AFullDiskIsAFailureOfItsOwn) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  StreamOs os(descriptor_write, full, full);
  os.write_stdout("Lunghezza");
  try {
    os.flush_stdout();
    ADD_FAILURE() << "a write to a full disk succeeded";
  } catch (const OutputFailure& failure) {
    EXPECT_FALSE(failure.reader_gone);
    EXPECT_EQ(failure.reason, "No space left on device");
  }
  ::close(full);
}

TEST(StreamOs, OutputIsHeldUntilFlushedThenDeliveredWhole) {
  Pipe pipe;
  // More than a pipe holds, so that the writes come back partial.
  std::string sent;
  for (int i = 0; sent.size() < 300'000; ++i) sent += std::to_string(i) + "\r\n";
  std::string received;
  {
    StreamOs os(descriptor_write, pipe.writer(), pipe.writer());
    os.write_stdout(sent);
    std::thread reader([&] {
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(pipe.reader(), buffer, sizeof buffer)) > 0) {
        received.append(buffer, static_cast<std::size_t>(n));
      }
    });
    os.flush_stdout();
    pipe.close_writer();
    reader.join();
  }
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

// Short pieces are copied by size classes of their own.
TEST(StreamOs, PiecesOfEverySizeArriveWholeAndInOrder) {
  Pipe pipe;
  std::string sent;
  {
    StreamOs os(descriptor_write, pipe.writer(), pipe.writer());
    for (std::size_t size = 0; size <= 70; ++size) {
      std::string piece;
      for (std::size_t i = 0; i < size; ++i)
        piece.push_back(static_cast<char>('a' + (size + i) % 26));
      os.write_stdout(piece);
      sent += piece;
    }
  }
  pipe.close_writer();
  std::string received(sent.size() + 1, '\0');
  const ssize_t count = ::read(pipe.reader(), received.data(), received.size());
  ASSERT_EQ(count, static_cast<ssize_t>(sent.size()));
  received.resize(sent.size());
  EXPECT_EQ(received, sent);
}

// A run whose input never makes it wait holds a bounded amount of output.
TEST(StreamOs, LongOutputWithoutAFlushReachesTheDescriptorInPieces) {
  Pipe pipe;
  ASSERT_GT(::fcntl(pipe.writer(), F_SETPIPE_SZ, 1 << 20), 0);
  ASSERT_EQ(::fcntl(pipe.reader(), F_SETFL, O_NONBLOCK), 0);
  StreamOs os(descriptor_write, pipe.writer(), pipe.writer());
  const std::string line(1000, 'x');
  for (int i = 0; i < 200; ++i) os.write_stdout(line);
  std::string arrived(1 << 20, '\0');
  const ssize_t count = ::read(pipe.reader(), arrived.data(), arrived.size());
  EXPECT_GE(count, 16'000);
  EXPECT_LT(count, 200'000);
}

TEST(StreamOs, TheConsoleIsATerminal) {
  Pipe pipe;
  Pty pty;
  PosixTerminal keyboard_terminal(pty.slave);
  StreamOs redirected(descriptor_write, pipe.reader(), pipe.writer(), &keyboard_terminal.session);
  EXPECT_FALSE(redirected.stdin_is_console());
  EXPECT_FALSE(redirected.stdout_is_console());
  PosixTerminal terminal(pty.slave);
  StreamOs console(descriptor_write, pty.slave, pty.slave, &terminal.session);
  EXPECT_TRUE(console.stdin_is_console());
  EXPECT_TRUE(console.stdout_is_console());
}

// Before a host is open (its opening ran out of memory) nothing is known of
// the streams: a terminal is taken as redirected and left as it is, and a
// reader that went away ends the program quietly.
TEST(StreamOs, WithoutAHostTheStreamsAreRedirectedOnes) {
  Pty pty;
  const termios before = pty.settings();
  StreamOs os(descriptor_write, pty.slave, pty.slave);
  EXPECT_FALSE(os.stdin_is_console());
  EXPECT_FALSE(os.stdout_is_console());
  os.save_and_disable_break_checking();
  EXPECT_EQ(pty.settings().c_lflag, before.c_lflag);
  EXPECT_TRUE(os.end_by_broken_pipe());
  os.restore_break_checking();
}

TEST(StreamOs, RawModeForTheRunAndTheSettingsBackAtTheEnd) {
  Pty pty;
  // Every setting that raw mode must switch off switched on first.
  termios cooked = pty.settings();
  cooked.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  cooked.c_iflag |= IXON | ICRNL | INLCR | IGNCR | ISTRIP;
  ASSERT_EQ(::tcsetattr(pty.slave, TCSANOW, &cooked), 0);
  const termios before = pty.settings();

  PosixTerminal terminal(pty.slave);
  StreamOs os(descriptor_write, pty.slave, pty.slave, &terminal.session);
  os.save_and_disable_break_checking();
  const termios raw = pty.settings();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  // Output processing and the line itself are left alone.
  EXPECT_EQ(raw.c_oflag, before.c_oflag);
  EXPECT_EQ(raw.c_cflag, before.c_cflag);

  os.restore_break_checking();
  const termios after = pty.settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);

  // A second end, after the settings are back, changes nothing.
  ::tcsetattr(pty.slave, TCSANOW, &raw);
  os.restore_break_checking();
  EXPECT_EQ(pty.settings().c_lflag, raw.c_lflag);
}

TEST(StreamOs, OnlyAKeyboardTerminalGoesRaw) {
  Pipe pipe;
  Pty pty;
  const termios before = pty.settings();
  PosixTerminal terminal(pty.slave);
  StreamOs os(descriptor_write, pipe.reader(), pty.slave, &terminal.session);
  os.save_and_disable_break_checking();
  EXPECT_EQ(pty.settings().c_lflag, before.c_lflag);
  os.restore_break_checking();
  EXPECT_EQ(pty.settings().c_lflag, before.c_lflag);
}

// Keys typed before raw mode began stay, in their order; the normal mode
// turned their Enter into a line feed, which is Enter all the same. A line
// feed typed afterwards is Ctrl+J.
TEST(StreamOs, LinesTypedBeforeRawModeKeepTheirEnter) {
  Pty pty;
  ASSERT_EQ(::write(pty.master, "3\r22\r", 6), 6);
  PosixTerminal terminal(pty.slave);
  StreamOs os(descriptor_write, pty.slave, pty.slave, &terminal.session);
  os.save_and_disable_break_checking();
  TerminalKeyboard keyboard(terminal.session, terminal.events, 127, {});
  ASSERT_EQ(::write(pty.master, "\n", 1), 1);
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += static_cast<char>(next_key(keyboard)->character);
  EXPECT_EQ(keys, "3\r22\r");
  EXPECT_NE(next_key(keyboard), Key::of_character(13));
  os.restore_break_checking();
}

}  // namespace
}  // namespace vortano::platform
