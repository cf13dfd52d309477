// Where the bytes go that give the display terminal back as the program
// found it (attributes reset, the cursor visible in its own shape, on a
// fresh line below what the program drew), for an end or a stop the
// program does not see coming: a signal. The display sets them again after
// each drawing.
#pragma once

#include <cstddef>
#include <string_view>

namespace vortano::platform {

class TerminalLeave {
 public:
  // Bytes beyond this are dropped: whoever writes them keeps them in a
  // buffer of its own, set aside before the signal comes.
  static constexpr std::size_t bytes_limit = 64;

  virtual ~TerminalLeave() = default;

  // The terminal fd and the bytes that leave it; fd -1 once the display has
  // left it itself.
  virtual void set_leave(int fd, std::string_view bytes) = 0;
};

}  // namespace vortano::platform
