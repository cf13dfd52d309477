#include "platform/posix/cursor_position_query.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/escape_sequences.h"
#include "platform/write_all.h"

namespace vortano::platform {

namespace {

// Puts the terminal in non-canonical input without echo for as long as the
// query lasts, unless it already is: the answer has no line end, and echoed
// it would show on the screen.
class QueryInputMode {
 public:
  explicit QueryInputMode(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    if ((saved_.c_lflag & (ICANON | ECHO)) == 0) return;
    termios query = saved_;
    query.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    query.c_cc[VMIN] = 0;
    query.c_cc[VTIME] = 0;
    switched_ = tcsetattr(fd_, TCSANOW, &query) == 0;
  }
  ~QueryInputMode() {
    if (switched_) tcsetattr(fd_, TCSANOW, &saved_);
  }
  QueryInputMode(const QueryInputMode&) = delete;
  QueryInputMode& operator=(const QueryInputMode&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool switched_ = false;
};

// Reads a decimal number at the front of text and removes it.
std::optional<int> take_number(std::string_view& text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr == text.data()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
  return value;
}

// The answer "ESC [ row ; column R" in what the terminal sent, and where it
// stands there.
struct CursorReport {
  CursorPosition position;
  std::size_t begin;
  std::size_t end;
};

std::optional<CursorReport> find_cursor_position_report(std::string_view received) {
  for (std::size_t start = received.find(control_sequence); start != std::string_view::npos;
       start = received.find(control_sequence, start + 1)) {
    std::string_view rest = received.substr(start + control_sequence.size());
    const auto row = take_number(rest);
    if (!row || rest.empty() || rest.front() != ';') continue;
    rest.remove_prefix(1);
    const auto column = take_number(rest);
    if (!column || rest.empty() || rest.front() != cursor_position_report_final) continue;
    if (*row < 1 || *column < 1) continue;
    const std::size_t end = received.size() - rest.size() + 1;
    return CursorReport{CursorPosition{*row, *column}, start, end};
  }
  return std::nullopt;
}

}  // namespace

CursorQuery PosixCursorLocator::locate(int fd, std::chrono::milliseconds timeout) {
  CursorQuery query;
  // Asked on a descriptor that cannot read, the answer would reach the
  // keyboard as typed keys.
  const int access = fcntl(fd, F_GETFL);
  if (access < 0 || (access & O_ACCMODE) == O_WRONLY) return query;
  const QueryInputMode mode(fd);
  if (!write_all(fd, cursor_position_request)) return query;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string& received = query.typed_before;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return query;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (wait.revents & POLLIN) == 0) return query;
    char buffer[64];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (count <= 0) return query;
    received.append(buffer, static_cast<std::size_t>(count));
    if (const auto report = find_cursor_position_report(received)) {
      query.position = report->position;
      query.typed_after = received.substr(report->end);
      received.resize(report->begin);
      return query;
    }
  }
}

}  // namespace vortano::platform
