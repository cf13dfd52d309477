#include "platform/stream_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/next_key.h"
#include "tests/platform/pipe_test.h"

#ifdef _WIN32
#include "platform/windows/handle_reads.h"
#else
#include "platform/descriptor_terminal/descriptor_reads.h"
#endif

namespace vortano::platform {
namespace {

using StreamKeyboardTest = PipeTest;

// The keyboard on the host's own reads of fd, which no terminal event wakes
// here.
StreamKeyboard keyboard_on(int fd) {
#ifdef _WIN32
  return StreamKeyboard(std::make_unique<HandleReads>(fd));
#else
  static const NoTerminalEvents no_events;
  return StreamKeyboard(std::make_unique<DescriptorReads>(fd, no_events));
#endif
}

// The characters up to the end of the stream.
std::string characters_until_end(StreamKeyboard& keyboard) {
  std::string characters;
  while (auto key = next_key(keyboard)) {
    EXPECT_EQ(key->id, KeyId::character);
    characters += static_cast<char>(key->character);
  }
  return characters;
}

TEST_F(StreamKeyboardTest, LineEndsAndBytesTakenAsTyped) {
  struct Case {
    std::string input;
    std::string characters;
  };
  const Case cases[] = {
      {"ab\n", "ab\r"},
      {"ab\r\n", "ab\r"},
      {"ab\r", "ab\r"},
      {"a\r\rb", "a\r\rb"},
      {"a\n\nb", "a\r\rb"},
      {"a\n\rb", "a\r\rb"},
      {"a\r\n\r\nb", "a\r\rb"},
      {std::string("a\0b\r\0\n", 6), "ab\r"},  // NUL is no character of an entry
      {"\x1b[A\x7f\x08\x03", "\x1b[A\x7f\x08\x03"},
      {"\xe0\xff", "\xe0\xff"},
      {"", ""},
      // A byte-order mark is skipped at the very start, and only there.
      {"\xef\xbb\xbf"
       "3\n",
       "3\r"},
      {"\xef\xbb\xbf", ""},
      {"\xef\xbb\xbf\xef\xbb\xbf"
       "3",
       "\xef\xbb\xbf"
       "3"},
      {"3\n\xef\xbb\xbf"
       "22\n",
       "3\r\xef\xbb\xbf"
       "22\r"},
      {std::string("\0\xef\xbb\xbf", 4), "\xef\xbb\xbf"},
      {"\xef\xbb", "\xef\xbb"},
      {"\xef\xbb"
       "3",
       "\xef\xbb"
       "3"},
      {"\xef"
       "3\xbb\xbf",
       "\xef"
       "3\xbb\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    int fds[2];
    ASSERT_EQ(open_pipe(fds), 0);
    ASSERT_EQ(write(fds[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    close(fds[1]);
    StreamKeyboard keyboard = keyboard_on(fds[0]);
    EXPECT_EQ(characters_until_end(keyboard), c.characters);
    EXPECT_EQ(next_key(keyboard), std::nullopt);  // and it stays ended
    EXPECT_FALSE(keyboard.key_waiting());
    close(fds[0]);
  }
}

TEST_F(StreamKeyboardTest, CarriageReturnAndLineFeedInSeparateReads) {
  StreamKeyboard keyboard = keyboard_on(read_end());
  type("a\r");
  EXPECT_EQ(next_key(keyboard), Key::of_character('a'));
  EXPECT_EQ(next_key(keyboard), Key::of_character(13));
  EXPECT_FALSE(keyboard.key_waiting());
  type("\n");
  // The line feed of CR LF is no keystroke waiting.
  EXPECT_FALSE(keyboard.key_waiting());
  type("b");
  EXPECT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(next_key(keyboard), Key::of_character('b'));
  close_writer();
  EXPECT_EQ(next_key(keyboard), std::nullopt);
}

// A writer that sends the mark a byte at a time: no key is waiting until
// the start is told apart, and then none of the mark's bytes is one.
TEST_F(StreamKeyboardTest, AByteOrderMarkInPiecesIsSkippedAllTheSame) {
  for (const std::string_view after : {"3", "x"}) {
    SCOPED_TRACE(after);
    int fds[2];
    ASSERT_EQ(open_pipe(fds), 0);
    StreamKeyboard keyboard = keyboard_on(fds[0]);
    for (const char* piece : {"\xef", "\xbb"}) {
      ASSERT_EQ(write(fds[1], piece, 1), 1);
      EXPECT_FALSE(keyboard.key_waiting());
    }
    const std::string rest = after == "3" ? "\xbf"
                                            "3"
                                          : "x";
    ASSERT_EQ(write(fds[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    EXPECT_TRUE(keyboard.key_waiting());
    close(fds[1]);
    EXPECT_EQ(characters_until_end(keyboard), after == "3" ? "3" : "\xef\xbbx");
    close(fds[0]);
  }
}

TEST_F(StreamKeyboardTest, FileLargerThanTheBufferWithCrLfAcrossItsEdge) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string content;
  for (int block = 0; block < 8; ++block) content += std::string(4095, 'x') + "\r\n";
  content += "end";
  ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
  std::fflush(file);
  std::rewind(file);
  StreamKeyboard keyboard = keyboard_on(fileno(file));
  std::string expected;
  for (int block = 0; block < 8; ++block) expected += std::string(4095, 'x') + "\r";
  expected += "end";
  EXPECT_EQ(characters_until_end(keyboard), expected);
  std::fclose(file);
}

#ifndef _WIN32
// An input of nothing but NUL never blocks and never gives a key: the
// keyboard says so, and a wait ends as woken every so often, so that the
// program can bring its screen up to date.
TEST(StreamKeyboard, EndlessDroppedBytesDoNotHoldTheProgram) {
  const int zeros = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zeros, 0);
  StreamKeyboard keyboard = keyboard_on(zeros);
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.wait_key().end, KeyWait::End::woken);
  close(zeros);
}
#endif

}  // namespace
}  // namespace vortano::platform
