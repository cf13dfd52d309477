#include "platform/stream_os.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/plain_bytes.h"

namespace vortano::platform {

namespace {

constexpr long pause_nanoseconds = 300'000'000;
// Held output is bounded: a run whose input never makes it wait writes in
// pieces of this size.
constexpr std::size_t buffer_size = 64 * 1024;

}  // namespace

StreamOs::StreamOs(const BlockingWrite& write, int input_fd, int output_fd,
                   TerminalSession* terminal, BrokenPipeEnd* broken_pipe)
    : write_(write),
      input_fd_(input_fd),
      output_fd_(output_fd),
      terminal_(terminal),
      broken_pipe_(broken_pipe),
      buffer_(buffer_size) {}

// Every end has flushed already; what is left goes out, and a failure has
// nobody left to tell.
StreamOs::~StreamOs() {
  if (!failed_) write_.write_all(output_fd_, std::string_view(buffer_.data(), held_));
}

bool StreamOs::stdin_is_console() {
  return terminal_ != nullptr && terminal_->is_terminal(input_fd_);
}

bool StreamOs::stdout_is_console() {
  return terminal_ != nullptr && terminal_->is_terminal(output_fd_);
}

void StreamOs::write_stdout(std::string_view bytes) {
  if (held_ + bytes.size() > buffer_.size()) [[unlikely]] {
    make_room(bytes.size());
  }
  std::memcpy(buffer_.data() + held_, bytes.data(), bytes.size());
  held_ += bytes.size();
}

std::size_t StreamOs::write_plain_stdout(std::string_view bytes) {
  if (held_ + bytes.size() > buffer_.size()) [[unlikely]] {
    make_room(bytes.size());
  }
  const std::size_t written = copy_plain_bytes(bytes, buffer_.data() + held_);
  held_ += written;
  return written;
}

// The buffer is full: what it holds goes out, and a piece larger than the
// whole buffer is still held whole.
void StreamOs::make_room(std::size_t size) {
  flush_stdout();
  if (size > buffer_.size()) buffer_.resize(size);
}

void StreamOs::flush_stdout() {
  const std::string_view held(buffer_.data(), held_);
  held_ = 0;
  if (failed_ || write_.write_all(output_fd_, held)) return;
  failed_ = true;
  throw write_.last_failure();
}

void StreamOs::write_stderr(std::string_view bytes) {
  write_.write_all(STDERR_FILENO, bytes);
}

bool StreamOs::end_by_broken_pipe() {
  return broken_pipe_ == nullptr || broken_pipe_->end_by_broken_pipe();
}

void StreamOs::save_and_disable_break_checking() {
  if (terminal_ != nullptr && stdin_is_console()) terminal_->enter_raw_mode();
}

void StreamOs::restore_break_checking() {
  flush_stdout();
  if (terminal_ != nullptr) terminal_->leave_raw_mode();
}

void StreamOs::pause() {
  timespec remaining{0, pause_nanoseconds};
  while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace vortano::platform
