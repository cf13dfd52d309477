#include "platform/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/control_codes.h"
#include "platform/posix_os.h"
#include "platform/signals.h"
#include "platform/stream_keyboard.h"
#include "platform/terminal_display.h"
#include "platform/terminal_events.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"
#include "platform/terminal_traits.h"
#include "platform/terminfo_entry.h"
#include "platform/unseen_display.h"

namespace vortano::platform {

namespace {

// A standard stream the caller closed (cron, a daemon, `<&-`) is opened on
// /dev/null: input from it ends at once, output to it goes nowhere. Left
// closed, its number would go to the next descriptor the program opens, and
// the program would read or write its own wake pipe.
void open_closed_standard_streams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: fd itself, the lower ones being open by now.
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The terminal's Backspace, as its settings give it; read before raw mode,
// which leaves it as it is anyway.
std::uint8_t erase_character(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return delete_character;
  const cc_t erase = settings.c_cc[VERASE];
  if (erase == _POSIX_VDISABLE) return delete_character;
  return static_cast<std::uint8_t>(erase);
}

std::unique_ptr<Keyboard> open_keyboard(TerminalSession& terminal, const TerminfoEntry& terminfo,
                                        TypedAhead& typed_ahead) {
  if (is_terminal(STDIN_FILENO)) {
    return std::make_unique<TerminalKeyboard>(
        terminal, erase_character(STDIN_FILENO), terminfo.key_strings,
        TerminalKeyboard::default_escape_timeout, &typed_ahead);
  }
  return std::make_unique<StreamKeyboard>(STDIN_FILENO);
}

// The terminal the screen is drawn on: standard output when that is one,
// else the terminal of standard input. Redirected both ways, there is none.
int display_terminal() {
  if (is_terminal(STDOUT_FILENO)) return STDOUT_FILENO;
  if (is_terminal(STDIN_FILENO)) return open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  return -1;
}

// Whether fd is the terminal of standard input, whose keys it then reads.
bool is_keyboard_terminal(int fd) {
  struct stat display {};
  struct stat keyboard {};
  return is_terminal(STDIN_FILENO) && fstat(fd, &display) == 0 &&
         fstat(STDIN_FILENO, &keyboard) == 0 && display.st_rdev == keyboard.st_rdev;
}

std::unique_ptr<TextDisplay> open_display(int fd, const TerminalSession& terminal,
                                          const TerminfoEntry& terminfo, TypedAhead& typed_ahead) {
  if (fd < 0) return std::make_unique<UnseenDisplay>();
  return std::make_unique<TerminalDisplay>(fd, terminal,
                                           terminal_traits(terminfo, environment("COLORTERM")),
                                           is_keyboard_terminal(fd) ? &typed_ahead : nullptr);
}

// Only a terminal needs the entry of its type.
TerminfoEntry terminfo_for_the_terminals() {
  if (!is_terminal(STDIN_FILENO) && !is_terminal(STDOUT_FILENO)) return TerminfoEntry{};
  return load_terminfo_entry(environment("TERM"));
}

}  // namespace

Host open_host() {
  // Before anything opens a descriptor of its own.
  open_closed_standard_streams();
  // Before anything can switch the terminal to raw mode.
  install_signal_handlers();
  Host host;
  const int display_fd = display_terminal();
  host.terminal = std::make_unique<TerminalSession>(
      is_terminal(STDIN_FILENO) || display_fd < 0 ? STDIN_FILENO : display_fd);
  host.os = std::make_unique<PosixOs>(STDIN_FILENO, STDOUT_FILENO, host.terminal.get());
  host.typed_ahead = std::make_unique<TypedAhead>();
  const TerminfoEntry terminfo = terminfo_for_the_terminals();
  host.display = open_display(display_fd, *host.terminal, terminfo, *host.typed_ahead);
  host.keyboard = open_keyboard(*host.terminal, terminfo, *host.typed_ahead);
  return host;
}

}  // namespace vortano::platform
