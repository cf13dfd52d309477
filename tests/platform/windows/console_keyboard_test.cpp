// The keyboard on a real console's input buffer: the records are put there
// with WriteConsoleInputW, as the console puts a held key's. Needs a
// console (in_a_console.py gives one under wine).
#include "platform/windows/console_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortano::platform {
namespace {

INPUT_RECORD key_record(bool down, WORD repeats, WORD vk, wchar_t c, DWORD state = 0) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = repeats;
  record.Event.KeyEvent.wVirtualKeyCode = vk;
  record.Event.KeyEvent.uChar.UnicodeChar = c;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

class ConsoleInput : public testing::Test {
 protected:
  void SetUp() override {
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "no console: run under in_a_console.py";
    FlushConsoleInputBuffer(input_);
  }
  void TearDown() override {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
  }

  void put(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    ASSERT_TRUE(
        WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written));
    ASSERT_EQ(written, records.size());
  }

  // Every key the keyboard has without waiting for more (a key it lacks
  // would end the wait only with the next keystroke), up to a few dozen.
  static std::vector<Key> keys_waiting(ConsoleKeyboard& keyboard) {
    std::vector<Key> keys;
    while (keys.size() < 32 && keyboard.key_waiting()) {
      const KeyWait wait = keyboard.wait_key();
      if (wait.end == KeyWait::End::key) keys.push_back(wait.key);
      if (wait.end == KeyWait::End::input_ended) break;
    }
    return keys;
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  ConsoleEvents events_;
};

// A held key comes as one record with its repeat count: the key is taken
// that many times, in its place among the others; a release or a modifier
// gives nothing however often it repeats.
TEST_F(ConsoleInput, ARecordsKeyIsTakenAsOftenAsItRepeats) {
  struct Case {
    const char* what;
    INPUT_RECORD record;
    std::vector<Key> keys;
  };
  const Key a = Key::of_character('a');
  const Case cases[] = {
      {"once", key_record(true, 1, 'A', L'a'), {a}},
      {"three times", key_record(true, 3, 'A', L'a'), {a, a, a}},
      {"Ctrl+Left twice",
       key_record(true, 2, VK_LEFT, 0, LEFT_CTRL_PRESSED),
       {Key::of(KeyId::ctrl_left), Key::of(KeyId::ctrl_left)}},
      {"Backspace four times", key_record(true, 4, VK_BACK, 8),
       std::vector<Key>(4, Key::of_character(8))},
      {"a release", key_record(false, 5, 'A', L'a'), {}},
      {"Shift held", key_record(true, 6, VK_SHIFT, 0, SHIFT_PRESSED), {}},
  };
  const INPUT_RECORD next = key_record(true, 1, 'Z', L'z');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleKeyboard keyboard(input_, events_);
    put({c.record, next});
    std::vector<Key> expected = c.keys;
    expected.push_back(Key::of_character('z'));
    EXPECT_EQ(keys_waiting(keyboard), expected);
  }
}

// Keys typed ahead and discarded (the return prompt's) include the rest of
// a held key's repeats.
TEST_F(ConsoleInput, DiscardingDropsTheRepeatsLeft) {
  ConsoleKeyboard keyboard(input_, events_);
  put({key_record(true, 5, 'A', L'a')});
  ASSERT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.wait_key().key, Key::of_character('a'));
  keyboard.discard_waiting();
  EXPECT_FALSE(keyboard.key_waiting());
}

}  // namespace
}  // namespace vortano::platform
