// A WASI host has no terminal settings, no process groups and no signals.
// The terminal it may hand over is standard input and output together,
// raw from the start: the environment says so with VORTANO_TERMINAL=1,
// since a WASI runtime started from a shell can pass a terminal whose line
// discipline is still cooked.
#include "platform/terminal_mode.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace vortano::platform {

bool is_terminal(int fd) {
  if (fd != STDIN_FILENO && fd != STDOUT_FILENO) return false;
  const char* handed_over = std::getenv("VORTANO_TERMINAL");
  return handed_over != nullptr && std::string_view(handed_over) == "1" && ::isatty(fd) == 1;
}

// Already raw: nothing to save, set or restore.
bool enter_raw_mode(int fd) {
  return is_terminal(fd);
}

void leave_raw_mode() {}

bool keep_raw_mode() {
  return true;
}

bool in_foreground(int) {
  return true;
}

// Nothing was typed in a normal mode.
std::size_t take_cooked_bytes(std::size_t) {
  return 0;
}

bool release_terminal_from_signal() {
  return false;
}

// No queue between the terminal and the program's reads: what was typed is
// read and dropped by the keyboard itself.
void discard_terminal_input(int) {}

}  // namespace vortano::platform
