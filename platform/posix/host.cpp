#include "platform/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/control_codes.h"
#include "platform/descriptor_terminal/descriptor_reads.h"
#include "platform/descriptor_terminal/terminal_display.h"
#include "platform/descriptor_terminal/terminal_keyboard.h"
#include "platform/descriptor_terminal/terminal_parts.h"
#include "platform/descriptor_terminal/typed_ahead.h"
#include "platform/environment.h"
#include "platform/posix/cursor_position_query.h"
#include "platform/posix/display_leave.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal_events.h"
#include "platform/posix/terminal_session.h"
#include "platform/posix/terminal_size.h"
#include "platform/posix/terminfo_entry.h"
#include "platform/stream_keyboard.h"
#include "platform/stream_os.h"
#include "platform/terminal_traits.h"
#include "platform/unseen_display.h"
#include "platform/write_all.h"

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

// The terminal's Backspace, as its settings give it; read before raw mode,
// which leaves it as it is anyway.
std::uint8_t erase_character(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return delete_character;
  const cc_t erase = settings.c_cc[VERASE];
  if (erase == _POSIX_VDISABLE) return delete_character;
  return static_cast<std::uint8_t>(erase);
}

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

// The terminal the screen is drawn on: standard output when that is one,
// else the terminal of standard input. Redirected both ways, there is none.
int display_terminal() {
  if (is_terminal(STDOUT_FILENO)) return STDOUT_FILENO;
  if (is_terminal(STDIN_FILENO)) return open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  return -1;
}

// What the display, the keyboard and the services share of the host. The
// signals first: before anything can switch the terminal to raw mode. The
// session is on the keyboard's terminal, or the display's when the keys come
// from elsewhere.
struct PosixParts final : HostParts {
  PosixParts()
      : display_fd(display_terminal()),
        session(is_terminal(STDIN_FILENO) || display_fd < 0 ? STDIN_FILENO : display_fd, events) {}

  PosixSignals signals;
  PosixTerminalEvents events;
  int display_fd;
  PosixTerminalSession session;
  PosixTerminalSize size;
  PosixCursorLocator cursor;
  PosixDisplayLeave leave;
  TypedAhead typed_ahead;

  TerminalParts terminal() { return TerminalParts(session, events, size, &cursor, &leave); }
};

std::unique_ptr<Keyboard> open_keyboard(PosixParts& parts, const TerminfoEntry& terminfo) {
  if (is_terminal(STDIN_FILENO)) {
    return std::make_unique<TerminalKeyboard>(
        parts.session, parts.events, erase_character(STDIN_FILENO), terminfo.key_strings,
        TerminalKeyboard::default_escape_timeout, &parts.typed_ahead);
  }
  return std::make_unique<StreamKeyboard>(
      std::make_unique<DescriptorReads>(STDIN_FILENO, parts.events));
}

// Whether fd is the terminal of standard input, whose keys it then reads.
bool is_keyboard_terminal(int fd) {
  struct stat display {};
  struct stat keyboard {};
  return is_terminal(STDIN_FILENO) && fstat(fd, &display) == 0 &&
         fstat(STDIN_FILENO, &keyboard) == 0 && display.st_rdev == keyboard.st_rdev;
}

std::unique_ptr<TextDisplay> open_display(PosixParts& parts, const TerminfoEntry& terminfo) {
  const int fd = parts.display_fd;
  if (fd < 0) return std::make_unique<UnseenDisplay>();
  return std::make_unique<TerminalDisplay>(fd, parts.terminal(),
                                           terminal_traits(terminfo, environment("COLORTERM")),
                                           is_keyboard_terminal(fd) ? &parts.typed_ahead : nullptr);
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
  auto parts = std::make_unique<PosixParts>();
  auto os = std::make_unique<StreamOs>(blocking_write(), STDIN_FILENO, STDOUT_FILENO,
                                       &parts->session, &parts->signals);
  const TerminfoEntry terminfo = terminfo_for_the_terminals();
  auto display = open_display(*parts, terminfo);
  auto keyboard = open_keyboard(*parts, terminfo);
  return Host(std::move(parts), std::move(os), std::move(display), std::move(keyboard));
}

const BlockingWrite& blocking_write() {
  static const DescriptorWrite write;
  return write;
}

}  // namespace vortano::platform
