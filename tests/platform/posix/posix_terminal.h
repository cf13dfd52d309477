// A POSIX host's terminal parts on one descriptor, as its host hands them
// to the display and the keyboard.
#pragma once

#include "platform/descriptor_terminal/terminal_parts.h"
#include "platform/posix/cursor_position_query.h"
#include "platform/posix/display_leave.h"
#include "platform/posix/terminal_events.h"
#include "platform/posix/terminal_session.h"
#include "platform/posix/terminal_size.h"

namespace vortano::platform {

struct PosixTerminal {
  explicit PosixTerminal(int fd) : session(fd, events) {}

  TerminalParts parts() { return TerminalParts(session, events, size, &cursor, &leave); }

  PosixTerminalEvents events;
  PosixTerminalSession session;
  PosixTerminalSize size;
  PosixCursorLocator cursor;
  PosixDisplayLeave leave;
};

}  // namespace vortano::platform
