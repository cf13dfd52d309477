// What a host hands the terminal display and keyboard of its terminal.
// Every part must be given: a host that has nothing of one says so, with an
// object of its own (NoTerminalEvents) or, where a pointer stands, nullptr.
#pragma once

#include "platform/descriptor_terminal/cursor_position_query.h"
#include "platform/descriptor_terminal/terminal_leave.h"
#include "platform/descriptor_terminal/terminal_size.h"
#include "platform/terminal_events.h"
#include "platform/terminal_session.h"

namespace vortano::platform {

struct TerminalParts {
  TerminalParts(TerminalSession& session_part, const TerminalEvents& events_part,
                const TerminalSizeSource& size_part, CursorLocator* cursor_part,
                TerminalLeave* leave_part)
      : session(session_part),
        events(events_part),
        size(size_part),
        cursor(cursor_part),
        leave(leave_part) {}

  TerminalSession& session;
  const TerminalEvents& events;
  const TerminalSizeSource& size;
  // None: the cursor's start position is not asked.
  CursorLocator* cursor;
  // None: no signal ends or stops the program behind its back.
  TerminalLeave* leave;
};

}  // namespace vortano::platform
