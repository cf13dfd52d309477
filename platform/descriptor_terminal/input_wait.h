// The one way the keyboards wait for input: until their descriptor has
// something to read, or a terminal event has been noted.
#pragma once

#include "platform/terminal_events.h"

namespace vortano::platform {

enum class InputReady { input, woken, timed_out, failed };

// Waits at most timeout_ms (-1: as long as it takes). An event noted before
// the call, or during it, ends the wait as `woken`; readable, hung up or in
// error, fd gives `input`, and the read tells which.
InputReady wait_for_input(int fd, const TerminalEventWatch& events, int timeout_ms);

}  // namespace vortano::platform
