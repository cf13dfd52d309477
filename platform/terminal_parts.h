// What a host hands the terminal display and keyboard of its terminal.
// Every reference must be given: a host that has nothing of a part says so
// with an object of its own (NoTerminalEvents); the pointers may be null.
#pragma once

#include "platform/cursor_position_query.h"
#include "platform/terminal_events.h"
#include "platform/terminal_leave.h"
#include "platform/terminal_session.h"
#include "platform/terminal_size.h"

namespace vortano::platform {

struct TerminalParts {
  TerminalSession& session;
  const TerminalEvents& events;
  const TerminalSizeSource& size;
  // None: the cursor's start position is not asked.
  CursorLocator* cursor = nullptr;
  // None: no signal ends or stops the program behind its back.
  TerminalLeave* leave = nullptr;
};

}  // namespace vortano::platform
