/*
 * Polls the input descriptor together with the events' wake descriptor, checking for an event
 * already noted before each poll.
 */
#include "platform/descriptor_terminal/input_wait.h"

#include <poll.h>

#include <cerrno>

namespace vortano::platform {

InputReady wait_for_input(int fd, const TerminalEventWatch& events, int timeout_ms) {
  for (;;) {
    if (events.pending()) return InputReady::woken;
    // poll skips a negative descriptor, so a caller passing -1 waits for events or the timeout
    // alone.
    pollfd waits[2] = {{fd, POLLIN, 0}, {events.events().wake_fd(), POLLIN, 0}};
    const int ready = poll(waits, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return InputReady::failed;
    }
    if (ready == 0) return InputReady::timed_out;
    if (waits[1].revents != 0) events.events().drain_wakes();
    if (waits[0].revents != 0) return InputReady::input;
  }
}

}  // namespace vortano::platform
