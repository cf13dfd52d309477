// The worked example typed key by key into the program on a pseudo-terminal
// of 80 x 25, as a user's terminal runs it; what it sends is read by the
// tests' terminal (tests/platform/vt_screen.h). Prints, one figure a line:
//   bytes N            every byte the program sent
//   screens A B C      the visible characters of its three screens: the entry
//                      screen as the last entry is typed, the first results
//                      screen as the repeat frequency is typed below it, and
//                      the second results screen at the end
//   changed N          visible glyphs written over a cell showing another
//   echoes E...        the bytes sent for each typed key
//   status S           the program's exit status
//   fault F            what the terminal did not expect, one a line
// usage: terminal_session VORTANO
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vt_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view cursor_position_query = "\x1b[6n";
constexpr std::string_view cursor_position_report = "\x1b[1;1R";

class Session {
 public:
  explicit Session(const char* program) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("COLORTERM");
      execl(program, program, static_cast<char*>(nullptr));
      std::perror(program);
      _exit(127);
    }
  }

  // Reads what the program sends until it has been silent for `quiet`.
  long read_until_quiet(milliseconds quiet = milliseconds(50),
                        milliseconds longest = milliseconds(5000)) {
    long received = 0;
    const auto deadline = Clock::now() + longest;
    char buffer[65536];
    while (Clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(quiet.count())) == 0) {
        if (received > 0) break;
        continue;
      }
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;  // the program ended and the terminal hung up
      std::string data(buffer, static_cast<std::size_t>(n));
      received += n;
      // The query draws nothing: it is answered, and the rest drawn.
      if (const auto query = data.find(cursor_position_query); query != std::string::npos) {
        send(cursor_position_report);
        data.erase(query, cursor_position_query.size());
      }
      screen_.feed(data);
    }
    bytes_ += received;
    return received;
  }

  // Types the text key by key, then Enter; `screens` gets the visible
  // characters as the screen stood before the Enter.
  void type_line(std::string_view text, std::vector<int>* screens = nullptr) {
    for (char key : text) {
      send(std::string_view(&key, 1));
      echoes_.push_back(read_until_quiet());
    }
    if (screens != nullptr) screens->push_back(visible());
    send("\r");
    read_until_quiet();
  }

  int finish() {
    read_until_quiet(milliseconds(50), milliseconds(2000));
    close(master_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int visible() const {
    int count = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const std::string& glyph = screen_.at(row, column).glyph;
        count += glyph != " " && glyph != "\u00a0" ? 1 : 0;
      }
    }
    return count;
  }

  long bytes() const { return bytes_; }
  const std::vector<long>& echoes() const { return echoes_; }
  const vortano::platform::VtScreen& screen() const { return screen_; }

 private:
  void send(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) std::perror("write");
  }

  vortano::platform::VtScreen screen_{80, 25, true, " "};
  int master_ = -1;
  pid_t pid_ = -1;
  long bytes_ = 0;
  std::vector<long> echoes_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_session VORTANO\n");
    return 2;
  }
  Session session(argv[1]);
  session.read_until_quiet(milliseconds(300));  // the entry screen and the first prompt
  std::vector<int> screens;
  for (std::string_view entry : {"3", "22", "14.2", "100"}) session.type_line(entry);
  session.type_line("1", &screens);
  session.type_line("s");
  session.type_line("7.1", &screens);
  session.type_line("n");
  const int status = session.finish();
  screens.push_back(session.visible());

  std::printf("bytes %ld\nscreens", session.bytes());
  for (int count : screens) std::printf(" %d", count);
  std::printf("\nchanged %d\nechoes", session.screen().changed_glyphs());
  for (long echo : session.echoes()) std::printf(" %ld", echo);
  std::printf("\nstatus %d\n", status);
  for (const std::string& fault : session.screen().faults())
    std::printf("fault %s\n", fault.c_str());
  return 0;
}
