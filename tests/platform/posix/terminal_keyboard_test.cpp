#include "platform/descriptor_terminal/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/posix/display_leave.h"
#include "platform/posix/terminal_events.h"
#include "tests/platform/next_key.h"
#include "tests/platform/pipe_test.h"
#include "tests/platform/posix/posix_terminal.h"

namespace vortano::platform {
namespace {

using namespace std::chrono_literals;

Key ch(int c) {
  return Key::of_character(static_cast<std::uint8_t>(c));
}

class TerminalKeyboardTest : public PipeTest {
 protected:
  // A timeout that no test run comes near, for waits that must not expire.
  void SetUp() override {
    PipeTest::SetUp();
    terminal_ = std::make_unique<PosixTerminal>(read_end());
  }
  TerminalKeyboard patient_keyboard() {
    return TerminalKeyboard(terminal_->session, terminal_->events, 127, {}, 5s);
  }
  std::unique_ptr<PosixTerminal> terminal_;
};

TEST_F(TerminalKeyboardTest, LoneEscIsEscOnceTheTimeoutHasPassed) {
  TerminalKeyboard keyboard(terminal_->session, terminal_->events, 127, {});
  type("\x1b");
  EXPECT_EQ(next_key(keyboard), ch(27));

  // The timeout runs from when the Esc is read, the first test for a key.
  type("\x1b");
  keyboard.key_waiting();
  std::this_thread::sleep_for(TerminalKeyboard::default_escape_timeout + 20ms);
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(next_key(keyboard), ch(27));
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(TerminalKeyboardTest, KeyWithinTheTimeoutAfterEscIsAlt) {
  TerminalKeyboard keyboard = patient_keyboard();
  type("\x1b");
  EXPECT_FALSE(keyboard.key_waiting());
  type("x");
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(next_key(keyboard), Key::of(KeyId::alt_letter, 'x'));
}

TEST_F(TerminalKeyboardTest, SequenceSplitAcrossReads) {
  TerminalKeyboard keyboard = patient_keyboard();
  type("a\x1b[1;5");
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(next_key(keyboard), ch('a'));
  EXPECT_FALSE(keyboard.key_waiting());
  type("C\x7f");
  EXPECT_EQ(next_key(keyboard), Key::of(KeyId::ctrl_right));
  EXPECT_EQ(next_key(keyboard), ch(8));
}

// A key typed right after the wait took the one before may be seen waiting
// only at the next look (the screen is drawn once more meanwhile), and is
// never lost; keys read together are seen waiting at once.
TEST_F(TerminalKeyboardTest, KeyTypedRightAfterTheWaitsReadIsTaken) {
  TerminalKeyboard keyboard = patient_keyboard();
  type("a");
  EXPECT_EQ(next_key(keyboard), ch('a'));
  type("b");
  EXPECT_TRUE(keyboard.key_waiting() || keyboard.key_waiting());
  EXPECT_EQ(next_key(keyboard), ch('b'));
  type("c");
  EXPECT_EQ(next_key(keyboard), ch('c'));
  type("de");
  keyboard.key_waiting();
  EXPECT_EQ(next_key(keyboard), ch('d'));
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(next_key(keyboard), ch('e'));
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(TerminalKeyboardTest, EndOfInputAfterTheLastKeys) {
  TerminalKeyboard keyboard = patient_keyboard();
  type("\xc3\xa0\x1b");
  close_writer();
  EXPECT_EQ(next_key(keyboard), ch(133));
  EXPECT_EQ(next_key(keyboard), ch(27));  // no wait for what cannot come
  EXPECT_EQ(next_key(keyboard), std::nullopt);
  EXPECT_EQ(next_key(keyboard), std::nullopt);
  EXPECT_FALSE(keyboard.key_waiting());
}

TEST_F(TerminalKeyboardTest, DiscardDropsEverythingTypedSoFar) {
  TerminalKeyboard keyboard = patient_keyboard();
  type("ab");
  EXPECT_TRUE(keyboard.key_waiting());             // "a" decoded and held
  type(std::string(2000, '9').append("c\x1b[1"));  // more than one read takes
  keyboard.discard_waiting();
  EXPECT_FALSE(keyboard.key_waiting());
  type("~x");
  EXPECT_EQ(next_key(keyboard), ch('~'));
  EXPECT_EQ(next_key(keyboard), ch('x'));
}

bool wakes(KeyWait wait) {
  return wait.end == KeyWait::End::woken;
}

// A resize while the keyboard waits ends the wait early, so that the screen
// can be drawn again; the key typed afterwards comes with the next wait.
TEST_F(TerminalKeyboardTest, TerminalEventWakesTheWait) {
  install_terminal_event_signals();
  TerminalKeyboard keyboard = patient_keyboard();
  const pthread_t waiter = pthread_self();
  std::thread resizer([&] {
    std::this_thread::sleep_for(20ms);
    pthread_kill(waiter, SIGWINCH);
  });
  EXPECT_TRUE(wakes(keyboard.wait_key()));
  resizer.join();
  type("k");
  EXPECT_EQ(keyboard.wait_key().key, ch('k'));
}

// An event noted before the wait begins does not wait for the next key.
TEST_F(TerminalKeyboardTest, EventNotedBeforeTheWaitWakesItAtOnce) {
  install_terminal_event_signals();
  TerminalKeyboard keyboard = patient_keyboard();
  note_continue();
  EXPECT_TRUE(wakes(keyboard.wait_key()));
  // Served once: the wait after it waits for the key.
  type("x");
  EXPECT_EQ(keyboard.wait_key().key, ch('x'));
}

}  // namespace
}  // namespace vortano::platform
