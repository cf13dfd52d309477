// Asks a POSIX terminal where its cursor stands.
#pragma once

#include "platform/descriptor_terminal/cursor_position_query.h"

namespace vortano::platform {

// A descriptor open for writing only is not asked. A terminal in canonical
// mode is switched to non-canonical input for the query and back
// afterwards.
class PosixCursorLocator final : public CursorLocator {
 public:
  CursorQuery locate(int fd, std::chrono::milliseconds timeout) override;
};

}  // namespace vortano::platform
