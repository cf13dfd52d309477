// What ends the program from outside on Windows, and a crash: none may
// leave the console's modes, code pages, cursor or colours changed.
// - Ctrl+C and Ctrl+Break: while the keyboard takes breaks as keys, they
//   are noted for it (console_breaks.h); before, they end the program as
//   the console's default handler does, the console put back first.
// - Closing the console window, logging off, shutting down: the console is
//   put back, then the default handler ends the process.
// - A crash (an exception nothing handles) and abort: the console is put
//   back, then the process ends as it would have.
// - The process's end, however it comes: the console is put back.
#pragma once

#include "platform/broken_pipe_end.h"
#include "platform/windows/console_as_found.h"

namespace vortano::platform {

class ConsoleSignals final : public BrokenPipeEnd {
 public:
  // Installs the handlers, which reach the console's state through its
  // mirror.
  explicit ConsoleSignals(const ConsoleAsFound& console);

  // No signal for a pipe whose reader went away: the console is put back,
  // and the caller ends.
  bool end_by_broken_pipe() override;

 private:
  const ConsoleAsFound& console_;
};

}  // namespace vortano::platform
