#include "platform/posix/terminfo_entry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "platform/write_all.h"

// Last: they define many short macro names.
#include <curses.h>
#include <term.h>

namespace vortano::platform {

namespace {

struct Capability {
  const char* name;
  Key key;
};

constexpr Capability capabilities[] = {
    {"kcuu1", Key::of(KeyId::up)},
    {"kcud1", Key::of(KeyId::down)},
    {"kcub1", Key::of(KeyId::left)},
    {"kcuf1", Key::of(KeyId::right)},
    {"khome", Key::of(KeyId::home)},
    {"kend", Key::of(KeyId::end)},
    {"kich1", Key::of(KeyId::insert)},
    {"kdch1", Key::of(KeyId::del)},
    {"kpp", Key::of(KeyId::page_up)},
    {"knp", Key::of(KeyId::page_down)},
    {"kcbt", Key::of(KeyId::shift_tab)},
    // Shift with a cursor or editing key is the key itself, as on the PC.
    {"kLFT", Key::of(KeyId::left)},
    {"kRIT", Key::of(KeyId::right)},
    {"kHOM", Key::of(KeyId::home)},
    {"kEND", Key::of(KeyId::end)},
    {"kIC", Key::of(KeyId::insert)},
    {"kDC", Key::of(KeyId::del)},
    {"kPRV", Key::of(KeyId::page_up)},
    {"kNXT", Key::of(KeyId::page_down)},
    // The extended names of Ctrl with a cursor key.
    {"kUP5", Key::of(KeyId::ctrl_up)},
    {"kDN5", Key::of(KeyId::ctrl_down)},
    {"kLFT5", Key::of(KeyId::ctrl_left)},
    {"kRIT5", Key::of(KeyId::ctrl_right)},
    {"kHOM5", Key::of(KeyId::ctrl_home)},
    {"kEND5", Key::of(KeyId::ctrl_end)},
    {"kPRV5", Key::of(KeyId::ctrl_page_up)},
    {"kNXT5", Key::of(KeyId::ctrl_page_down)},
    {"kf1", Key::of(KeyId::function, 1)},
    {"kf2", Key::of(KeyId::function, 2)},
    {"kf3", Key::of(KeyId::function, 3)},
    {"kf4", Key::of(KeyId::function, 4)},
    {"kf5", Key::of(KeyId::function, 5)},
    {"kf6", Key::of(KeyId::function, 6)},
    {"kf7", Key::of(KeyId::function, 7)},
    {"kf8", Key::of(KeyId::function, 8)},
    {"kf9", Key::of(KeyId::function, 9)},
    {"kf10", Key::of(KeyId::function, 10)},
    {"kf11", Key::of(KeyId::function, 11)},
    {"kf12", Key::of(KeyId::function, 12)},
};

// How long a check may take before the entry counts as damaged: the
// library might loop on it as well as crash.
constexpr std::chrono::milliseconds check_limit{2000};

// The entry loaded beside whatever terminal the process has set up, and
// freed again once what is needed has been copied out of it. Nothing when
// the library cannot load it.
std::optional<TerminfoEntry> read_entry(const std::string& name) {
  TERMINAL* const previous = cur_term;
  int status = 0;
  if (setupterm(name.c_str(), -1, &status) != OK) {
    set_curterm(previous);
    return std::nullopt;
  }
  TerminfoEntry entry;
  entry.back_colour_erase = tigetflag("bce") > 0;
  for (const Capability& capability : capabilities) {
    const char* value = tigetstr(capability.name);
    // Absent (null) or not a string capability ((char*)-1).
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
      continue;
    }
    entry.key_strings.push_back(KeyString{std::string(value), capability.key});
  }
  TERMINAL* const ours = set_curterm(previous);
  if (ours != previous) del_curterm(ours);
  return entry;
}

enum class Check : std::uint8_t { clean, not_loaded, damaged, not_checked };

// Reads what the child writes to its standard error until the child has
// closed it by its end, normal or not, noting whether it wrote anything.
// False when the limit passed first.
bool drained_until_closed(int fd, bool& written) {
  const auto deadline = std::chrono::steady_clock::now() + check_limit;
  char bytes[256];
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t count = read(fd, bytes, sizeof bytes);
    if (count > 0) written = true;
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

// The terminfo library trusts the offsets inside an entry: a damaged one
// can make it crash in the middle of a lookup, or loop, and it complains
// about it on standard error. So the entry is read first in a child process,
// with its standard error caught: clean when the child reads it all, ends
// normally and says nothing. The fork and the wait add about 0.4 ms to the
// start-up (0.01 ms without them).
Check check_entry(const std::string& name) {
  int complaints[2];
  if (pipe2(complaints, O_CLOEXEC) != 0) return Check::not_checked;
  const pid_t child = fork();
  if (child == 0) {
    dup2(complaints[1], STDERR_FILENO);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // A crash ends the child at once, with nothing of the program's own.
    for (const int signal_number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
      ::signal(signal_number, SIG_DFL);
    }
    _exit(read_entry(name) ? 0 : 1);
  }
  close(complaints[1]);
  if (child < 0) {
    close(complaints[0]);
    return Check::not_checked;
  }
  bool complained = false;
  const bool ended = drained_until_closed(complaints[0], complained);
  close(complaints[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended || complained || !WIFEXITED(status)) return Check::damaged;
  return WEXITSTATUS(status) == 0 ? Check::clean : Check::not_loaded;
}

// One line on standard error; the type's name shown only in plain
// characters, since it goes to the terminal.
void report_fallback(const std::string& name, std::string_view why) {
  std::string line = "vortano: the terminfo entry of TERM=";
  for (const char c : name) line += c > ' ' && c < 127 ? c : '?';
  line.append(" ").append(why).append("; the built-in key sequences are used\n");
  write_all(STDERR_FILENO, line);
}

}  // namespace

TerminfoEntry load_terminfo_entry(std::string_view term) {
  if (term.empty()) return TerminfoEntry{};
  const std::string name(term);
  switch (check_entry(name)) {
    case Check::clean:
      if (auto entry = read_entry(name)) return *entry;
      report_fallback(name, "cannot be loaded");
      break;
    case Check::not_loaded:
      report_fallback(name, "cannot be loaded");
      break;
    case Check::damaged:
      report_fallback(name, "is damaged");
      break;
    case Check::not_checked:
      report_fallback(name, "cannot be checked");
      break;
  }
  return TerminfoEntry{};
}

}  // namespace vortano::platform
