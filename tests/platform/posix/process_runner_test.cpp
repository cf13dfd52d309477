// Programs run to their end through pipes: their input, their output, their
// status, a program that is not there, and one a signal ends.
#include "platform/posix/process_runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace vortano::platform {
namespace {

using End = ProcessOutcome::End;

TEST(PosixProcessRunner, InputOutputAndStatus) {
  PosixProcessRunner runner;
  const auto echoed = runner.run("sh", {"-c", "cat; echo warned >&2; exit 3"}, "deck\n");
  EXPECT_EQ(echoed.end, End::exited);
  EXPECT_EQ(echoed.status, 3);
  EXPECT_EQ(echoed.output, "deck\n");
  EXPECT_EQ(echoed.errors, "warned\n");

  // A megabyte each way, neither side waiting for the other for ever.
  const std::string big(1 << 20, 'x');
  const auto copied = runner.run("cat", {}, big);
  EXPECT_EQ(copied.status, 0);
  EXPECT_EQ(copied.output.size(), big.size());

  // A program that reads none of its input: no SIGPIPE for this one.
  const auto deaf = runner.run("true", {}, big);
  EXPECT_EQ(deaf.end, End::exited);
  EXPECT_EQ(deaf.status, 0);
}

TEST(PosixProcessRunner, MissingProgram) {
  PosixProcessRunner runner;
  // Said so before anything starts, also where a spawn only sees an exit
  // status of 127 (under an emulator).
  for (const char* program : {"vortano-no-such-program", "/nonexistent/nec2c"}) {
    const auto missing = runner.run(program, {}, "");
    EXPECT_EQ(missing.end, End::not_started) << program;
    EXPECT_EQ(missing.status, ENOENT) << program;
  }
  // A path is taken as it is.
  const auto by_path = runner.run("/bin/sh", {"-c", "exit 4"}, "");
  EXPECT_EQ(by_path.end, End::exited);
  EXPECT_EQ(by_path.status, 4);
}

TEST(PosixProcessRunner, InterruptEndsTheProgramEvenWhereThisOneIgnoresIt) {
  // As Ctrl+C does to the whole process group.
  const auto previous = std::signal(SIGINT, SIG_IGN);
  PosixProcessRunner runner;
  const auto interrupted = runner.run("sh", {"-c", "kill -INT $$; sleep 5"}, "");
  std::signal(SIGINT, previous);
  EXPECT_EQ(interrupted.end, End::signalled);
  EXPECT_EQ(interrupted.status, SIGINT);
}

}  // namespace
}  // namespace vortano::platform
