/*
 * Writes a whole byte string to a descriptor, carrying on after partial writes and interruptions,
 * and describes a failure from the errno it leaves.
 */
#include "platform/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vortano::platform {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full non-blocking descriptor is waited on, without a time limit, rather than retried in
      // a busy loop.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
    } else {
      // A write that took nothing and gave no reason.
      if (written == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

OutputFailure last_write_failure() {
  // Call this right after the failed write, before another call changes errno.
  const int error = errno;
  return OutputFailure{error == EPIPE, std::strerror(error)};
}

}  // namespace vortano::platform
