#include "platform/posix_os.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/terminal_mode.h"

namespace vortano::platform {

namespace {

constexpr long pause_nanoseconds = 300'000'000;
// Held output is bounded: a run whose input never makes it wait writes in
// pieces of this size.
constexpr std::size_t buffer_size = 64 * 1024;

// Writes all of bytes unless the descriptor fails; what it refuses is lost.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor shared with a non-blocking owner: wait until it drains.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return;
    } else {
      return;
    }
  }
}

// Most pieces are a label, a number or a line end: copied inline with moves
// of a fixed size, the last one overlapping, rather than through a library
// call.
void copy_into(char* to, std::string_view bytes) {
  const std::size_t size = bytes.size();
  const char* from = bytes.data();
  if (size > 16 && size <= 64) {
    for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(to + at, from + at, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8 && size <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0 && size < 4) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  } else {
    std::memcpy(to, from, size);
  }
}

}  // namespace

PosixOs::PosixOs(int input_fd, int output_fd)
    : input_fd_(input_fd), output_fd_(output_fd), buffer_(buffer_size) {
  // A reader that went away must not end the program; the write just fails.
  ::signal(SIGPIPE, SIG_IGN);
}

PosixOs::~PosixOs() {
  flush_stdout();
}

bool PosixOs::stdin_is_console() {
  return ::isatty(input_fd_) == 1;
}

bool PosixOs::stdout_is_console() {
  return ::isatty(output_fd_) == 1;
}

void PosixOs::write_stdout(std::string_view bytes) {
  if (held_ + bytes.size() > buffer_.size()) [[unlikely]] {
    make_room(bytes.size());
  }
  copy_into(buffer_.data() + held_, bytes);
  held_ += bytes.size();
}

// The buffer is full: what it holds goes out, and a piece larger than the
// whole buffer is still held whole.
void PosixOs::make_room(std::size_t size) {
  flush_stdout();
  if (size > buffer_.size()) buffer_.resize(size);
}

void PosixOs::flush_stdout() {
  write_all(output_fd_, std::string_view(buffer_.data(), held_));
  held_ = 0;
}

void PosixOs::save_and_disable_break_checking() {
  if (stdin_is_console()) enter_raw_mode(input_fd_);
}

void PosixOs::restore_break_checking() {
  flush_stdout();
  leave_raw_mode();
}

void PosixOs::pause() {
  timespec remaining{0, pause_nanoseconds};
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace vortano::platform
