// A WASI host has no terminal settings, no process groups and no signals.
// The terminal it may hand over is standard input and output together,
// raw from the start: the environment says so with VORTANO_TERMINAL=1,
// since a WASI runtime started from a shell can pass a terminal whose line
// discipline is still cooked.
#include "platform/terminal_session.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace vortano::platform {

// Nothing to keep.
struct TerminalSession::Settings {};

bool is_terminal(int fd) {
  if (fd != STDIN_FILENO && fd != STDOUT_FILENO) return false;
  const char* handed_over = std::getenv("VORTANO_TERMINAL");
  return handed_over != nullptr && std::string_view(handed_over) == "1" && ::isatty(fd) == 1;
}

TerminalSession::TerminalSession(int fd) : fd_(fd) {}

TerminalSession::~TerminalSession() = default;

// Already raw: nothing to save, set or restore.
bool TerminalSession::enter_raw_mode() {
  return is_terminal(fd_);
}

void TerminalSession::leave_raw_mode() {}

bool TerminalSession::reclaim_raw_mode() {
  return true;
}

bool TerminalSession::in_foreground() const {
  return true;
}

// Nothing was typed in a normal mode.
std::size_t TerminalSession::take_cooked_bytes(std::size_t) {
  return 0;
}

// No queue between the terminal and the program's reads: what was typed is
// read and dropped by the keyboard itself.
void TerminalSession::discard_input() {}

}  // namespace vortano::platform
