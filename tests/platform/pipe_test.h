// A fixture with a pipe that stands in for standard input: the test writes
// what the user types into its write end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vortano::platform {

// A pipe of bytes as they are: Windows' descriptors have a text mode.
inline int open_pipe(int fds[2]) {
#ifdef _WIN32
  return _pipe(fds, 64 * 1024, _O_BINARY);
#else
  return pipe(fds);
#endif
}

class PipeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(open_pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    close_writer();
  }

  int read_end() const { return fds_[0]; }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace vortano::platform
