#include "platform/descriptor_terminal/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/descriptor_terminal/terminal_keyboard.h"
#include "platform/descriptor_terminal/typed_ahead.h"
#include "platform/posix/display_leave.h"
#include "platform/posix/terminal_events.h"
#include "tests/platform/next_key.h"
#include "tests/platform/posix/posix_terminal.h"

namespace vortano::platform {
namespace {

using namespace std::chrono_literals;

std::vector<Cell> text(std::string_view characters, std::uint8_t attribute) {
  std::vector<Cell> cells;
  for (char c : characters) cells.push_back({static_cast<std::uint8_t>(c), attribute});
  return cells;
}

// Everything waiting on fd, without blocking.
std::string drain(int fd) {
  std::string received;
  char buffer[4096];
  while (true) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 0) <= 0 || (wait.revents & POLLIN) == 0) return received;
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return received;
    received.append(buffer, static_cast<std::size_t>(count));
  }
}

// A socket pair that keeps each write() apart, so that a test can count them.
class DisplayOnSocket : public testing::Test {
 protected:
  DisplayOnSocket() {
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_) != 0) std::abort();
  }
  ~DisplayOnSocket() override {
    close(ends_[0]);
    close(ends_[1]);
  }
  std::vector<std::string> writes() {
    std::vector<std::string> messages;
    char buffer[65536];
    while (true) {
      const ssize_t count = recv(ends_[1], buffer, sizeof buffer, MSG_DONTWAIT);
      if (count <= 0) return messages;
      messages.emplace_back(buffer, static_cast<std::size_t>(count));
    }
  }
  int ends_[2] = {-1, -1};
};

TEST_F(DisplayOnSocket, EachUpdateIsOneWrite) {
  PosixTerminal terminal(ends_[0]);
  TerminalDisplay display(ends_[0], terminal.parts(), TerminalTraits{});
  const DisplayStart start = display.read_start();
  EXPECT_EQ(start.columns, 80);
  EXPECT_EQ(start.rows, 25);
  EXPECT_FALSE(start.text_mode_usable);  // not a terminal: no size to go by
  EXPECT_EQ(start.cursor_row, 1);
  EXPECT_EQ(start.cursor_column, 1);
  EXPECT_EQ(start.cursor_shape.first, 6);
  EXPECT_EQ(start.cursor_shape.last, 7);

  display.set_text_mode(80, 25);
  display.set_cursor_shape(CursorShape::hidden);
  for (int row = 1; row <= 24; ++row) {
    display.write_cells(row, 1, text("Induttanza del loop          microhenry:", 0x06));
  }
  display.scroll_up(1, 24, 0x06);
  display.bell();
  display.update();
  const std::vector<std::string> first = writes();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].find("microhenry:"), std::string::npos);
  EXPECT_NE(first[0].find('\a'), std::string::npos);
  EXPECT_EQ(display.cell(24, 1), (Cell{32, 0x06}));
  EXPECT_EQ(display.cell(23, 1), (Cell{'I', 0x06}));

  display.update();
  EXPECT_TRUE(writes().empty());  // nothing changed, nothing sent
}

TEST_F(DisplayOnSocket, GoingAwayRestoresWhatTheProgramChanged) {
  {
    PosixTerminal terminal(ends_[0]);
    TerminalDisplay display(ends_[0], terminal.parts(), TerminalTraits{});
    display.read_start();
    display.set_cursor_shape(CursorShape::hidden);
    display.write_cells(1, 1, text("x", 0x9C));
    display.update();
    writes();
  }
  const std::vector<std::string> last = writes();
  ASSERT_EQ(last.size(), 1u);
  EXPECT_NE(last[0].find("\x1b[0m"), std::string::npos);
  EXPECT_NE(last[0].find("\x1b[?25h"), std::string::npos);
}

// A pseudo-terminal of a given size; the test plays the terminal on the
// master side.
class Pty {
 public:
  Pty(int columns, int rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) std::abort();
    resize(columns, rows);
  }
  ~Pty() {
    close(slave_);
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(slave_, TIOCSWINSZ, &size);
  }
  void type(std::string_view bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) std::abort();
  }
  std::string output() { return drain(master_); }
  termios settings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
  }
  int terminal() const { return slave_; }
  // As the program's raw mode leaves it: keys arrive one by one, as typed.
  void make_raw() {
    termios raw = settings();
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }
  // The terminal opened again for writing only.
  int write_only() const { return open(ptsname(master_), O_WRONLY | O_NOCTTY); }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(DisplayOnTerminal, StartGeometryAndCursorPosition) {
  struct Case {
    int columns, rows;
    const char* answer;
    DisplayStart expected;
    bool asked;
  };
  const char* const seven_twelve = "\x1b[7;12R";
  const Case cases[] = {
      {80, 25, seven_twelve, {80, 25, true, 7, 12, {6, 7}}, true},
      {80, 50, seven_twelve, {80, 50, true, 7, 12, {6, 7}}, true},
      {40, 43, seven_twelve, {40, 43, true, 7, 12, {6, 7}}, true},
      {80, 25, "", {80, 25, true, 1, 1, {6, 7}}, true},  // no answer in time
      // Positions outside the screen: rows and columns count from 1.
      {80, 25, "\x1b[0;12R", {80, 25, true, 1, 1, {6, 7}}, true},
      {80, 25, "\x1b[7;0R", {80, 25, true, 1, 1, {6, 7}}, true},
      {80, 25, "\x1b[30;90R", {80, 25, true, 25, 80, {6, 7}}, true},
      {80, 24, seven_twelve, {80, 25, false, 1, 1, {6, 7}}, false},
      {40, 30, seven_twelve, {40, 25, false, 1, 1, {6, 7}}, false},
      {132, 43, seven_twelve, {80, 25, false, 1, 1, {6, 7}}, false},
  };
  for (const Case& c : cases) {
    Pty pty(c.columns, c.rows);
    const termios before = pty.settings();
    // The answer waits in the terminal's input before the query is asked.
    if (*c.answer != '\0') pty.type(c.answer);
    PosixTerminal terminal(pty.terminal());
    TerminalDisplay display(pty.terminal(), terminal.parts(), TerminalTraits{});
    const DisplayStart start = display.read_start();
    const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    EXPECT_EQ(start.columns, c.expected.columns) << label;
    EXPECT_EQ(start.rows, c.expected.rows) << label;
    EXPECT_EQ(start.text_mode_usable, c.expected.text_mode_usable) << label;
    EXPECT_EQ(start.cursor_row, c.expected.cursor_row) << label;
    EXPECT_EQ(start.cursor_column, c.expected.cursor_column) << label;
    EXPECT_EQ(pty.output().find("\x1b[6n") != std::string::npos, c.asked) << label;
    EXPECT_EQ(pty.settings().c_lflag, before.c_lflag) << label;  // canonical again
  }
}

TEST(DisplayOnTerminal, WriteOnlyTerminalIsNotAskedForTheCursor) {
  Pty pty(80, 25);
  const int fd = pty.write_only();
  ASSERT_GE(fd, 0);
  {
    PosixTerminal terminal(fd);
    TerminalDisplay display(fd, terminal.parts(), TerminalTraits{});
    const DisplayStart start = display.read_start();
    EXPECT_TRUE(start.text_mode_usable);
    EXPECT_EQ(start.cursor_row, 1);
  }
  close(fd);
  EXPECT_EQ(pty.output().find("\x1b[6n"), std::string::npos);
}

TEST(DisplayOnTerminal, ResizeRepaintsAtOnce) {
  Pty pty(80, 25);
  PosixTerminal terminal(pty.terminal());
  TerminalDisplay display(pty.terminal(), terminal.parts(), TerminalTraits{});
  display.read_start();
  display.set_cursor_shape(CursorShape::hidden);
  display.blank_rows(1, 25, 0x07);
  display.write_cells(1, 1, text("primo", 0x03));
  display.write_cells(25, 1, text("ultimo", 0x03));
  display.update();
  pty.output();

  pty.resize(80, 24);
  note_resize();
  display.update();
  const std::string repaint = pty.output();
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(repaint.find("primo"), std::string::npos);
  EXPECT_EQ(repaint.find("ultimo"), std::string::npos);  // row 25 no longer fits
}

// Keys typed while the program starts reach the keyboard in their order:
// the start-up query takes its answer out of what the terminal sent and
// keeps the rest. The answer ends what came before it: an Esc right before
// it is the key Esc, and the key after it stays a key of its own.
TEST(DisplayOnTerminal, KeysAroundTheCursorAnswerAreKeptForTheKeyboard) {
  struct Case {
    std::string_view sent;   // before the query, the answer among the keys
    std::string_view later;  // typed once the keyboard reads
    std::string_view keys;
  };
  const Case cases[] = {
      {"3\r\x1b[7;12R4", "5", "3\r45"},
      {"\x1b\x1b[7;12R3\r", "22\r",
       "\x1b"
       "3\r22\r"},
      {"\x1b\x1b[7;12R", "3",
       "\x1b"
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.sent)));
    Pty pty(80, 25);
    pty.make_raw();
    pty.type(c.sent);
    TypedAhead typed_ahead;
    PosixTerminal terminal(pty.terminal());
    TerminalDisplay display(pty.terminal(), terminal.parts(), TerminalTraits{}, &typed_ahead);
    const DisplayStart start = display.read_start();
    EXPECT_EQ(start.cursor_row, 7);
    TerminalKeyboard keyboard(terminal.session, terminal.events, 127, {},
                              TerminalKeyboard::default_escape_timeout, &typed_ahead);
    pty.type(c.later);
    std::vector<Key> keys;
    for (const auto deadline = std::chrono::steady_clock::now() + 1s;
         keys.size() < c.keys.size() && std::chrono::steady_clock::now() < deadline;) {
      if (keyboard.key_waiting()) {
        keys.push_back(*next_key(keyboard));
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
    std::vector<Key> expected;
    for (const char key : c.keys)
      expected.push_back(Key::of_character(static_cast<std::uint8_t>(key)));
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(keyboard.key_waiting());
  }
}

// What a stopping or ending signal writes: attributes off, the cursor
// visible in the terminal's own shape, on a fresh line below the lowest row
// in use; and only once until the display draws again.
TEST(DisplayOnTerminal, LeavesTheTerminalBelowWhatItDrew) {
  Pty pty(80, 25);
  pty.make_raw();
  PosixTerminal terminal(pty.terminal());
  TerminalDisplay display(pty.terminal(), terminal.parts(), TerminalTraits{});
  display.read_start();
  display.set_cursor_shape(CursorShape::hidden);
  display.write_cells(4, 1, text("quarta", 0x02));
  display.place_cursor(2, 1);
  display.update();
  pty.output();
  leave_display_terminal();
  EXPECT_EQ(pty.output(), "\x1b[0m\x1b[0 q\x1b[?25h\x1b[4H\r\n");
  leave_display_terminal();
  EXPECT_EQ(pty.output(), "");
  display.write_cells(9, 1, text("nona", 0x02));
  display.update();
  pty.output();
  leave_display_terminal();
  EXPECT_NE(pty.output().find("\x1b[9H\r\n"), std::string::npos);
}

// On a small terminal the notice goes too, and the fresh line is below the
// rows of the model in view.
TEST(DisplayOnTerminal, LeavesASmallTerminalWithoutItsNotice) {
  Pty pty(60, 20);
  pty.make_raw();
  PosixTerminal terminal(pty.terminal());
  TerminalDisplay display(pty.terminal(), terminal.parts(), TerminalTraits{});
  display.read_start();
  display.set_text_mode(80, 25);
  display.write_cells(23, 1, text("ventitreesima", 0x02));
  display.place_cursor(24, 1);
  display.update();
  EXPECT_NE(pty.output().find("Terminale 60x20"), std::string::npos);
  leave_display_terminal();
  EXPECT_EQ(pty.output(), "\x1b[0m\x1b[0 q\x1b[?25h\x1b[20H\x1b[K\x1b[19H\r\n");
}

}  // namespace
}  // namespace vortano::platform
