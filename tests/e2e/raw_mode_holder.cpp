// Holds its terminal as the program does while it runs: raw, with the cursor
// hidden, until a signal ends it. Writes its process id to the file given,
// once the terminal is raw.
#include <unistd.h>

#include <fstream>

#include "platform/posix_os.h"
#include "platform/signals.h"
#include "platform/terminal_events.h"
#include "platform/terminal_session.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  using namespace vortano::platform;
  install_signal_handlers();
  set_display_leave(1, "\x1b[0m\x1b[0 q\x1b[?25h");
  TerminalSession terminal(STDIN_FILENO);
  PosixOs os(STDIN_FILENO, STDOUT_FILENO, &terminal);
  os.save_and_disable_break_checking();
  os.write_stdout("\x1b[?25lraw\r\n");
  os.flush_stdout();
  std::ofstream(argv[1]) << getpid() << '\n';
  for (;;) {
    os.pause();
    terminal.reclaim_raw_mode();
  }
}
