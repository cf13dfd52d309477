#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/posix/terminfo_entry.h"

namespace vortano::platform {
namespace {

Key ch(int c) {
  return Key::of_character(static_cast<std::uint8_t>(c));
}
Key id(KeyId key_id, int number = 0) {
  return Key::of(key_id, static_cast<std::uint8_t>(number));
}
Key fn(int n) {
  return id(KeyId::function, n);
}

// Every key of the bytes, the last pending one taken once the wait is over.
std::vector<Key> decode_all(KeyDecoder& decoder, std::string_view bytes) {
  decoder.feed(bytes);
  std::vector<Key> keys;
  for (;;) {
    while (auto key = decoder.next()) keys.push_back(*key);
    if (!decoder.pending()) return keys;
    decoder.expire_pending();
  }
}

std::vector<Key> decode_all(std::string_view bytes) {
  KeyDecoder decoder;
  return decode_all(decoder, bytes);
}

struct Recorded {
  const char* bytes;
  Key key;
};

// What xterm sends, in its normal and application cursor modes.
const Recorded xterm_keys[] = {
    {"\x1b[A", id(KeyId::up)},
    {"\x1b[B", id(KeyId::down)},
    {"\x1b[C", id(KeyId::right)},
    {"\x1b[D", id(KeyId::left)},
    {"\x1bOA", id(KeyId::up)},
    {"\x1bOB", id(KeyId::down)},
    {"\x1bOC", id(KeyId::right)},
    {"\x1bOD", id(KeyId::left)},
    {"\x1b[1;5A", id(KeyId::ctrl_up)},
    {"\x1b[1;5B", id(KeyId::ctrl_down)},
    {"\x1b[1;5C", id(KeyId::ctrl_right)},
    {"\x1b[1;5D", id(KeyId::ctrl_left)},
    {"\x1b[1;6D", id(KeyId::ctrl_left)},  // Ctrl+Shift
    {"\x1b[1;2D", id(KeyId::left)},       // Shift alone changes nothing
    {"\x1b[1;3D", id(KeyId::other)},      // Alt
    {"\x1b[1;7C", id(KeyId::other)},      // Ctrl+Alt
    {"\x1b[1;9D", id(KeyId::other)},      // Meta, which counts as Alt
    {"\x1b[1;13C", id(KeyId::other)},     // Ctrl+Meta
    {"\x1b[H", id(KeyId::home)},
    {"\x1bOH", id(KeyId::home)},
    {"\x1b[F", id(KeyId::end)},
    {"\x1bOF", id(KeyId::end)},
    {"\x1b[1;5H", id(KeyId::ctrl_home)},
    {"\x1b[1;5F", id(KeyId::ctrl_end)},
    {"\x1b[2~", id(KeyId::insert)},
    {"\x1b[3~", id(KeyId::del)},
    {"\x1b[3;2~", id(KeyId::del)},
    {"\x1b[3;5~", id(KeyId::other)},  // Ctrl+Del has no key of its own
    {"\x1b[5~", id(KeyId::page_up)},
    {"\x1b[6~", id(KeyId::page_down)},
    {"\x1b[5;5~", id(KeyId::ctrl_page_up)},
    {"\x1b[6;5~", id(KeyId::ctrl_page_down)},
    {"\x1bOP", fn(1)},
    {"\x1bOQ", fn(2)},
    {"\x1bOR", fn(3)},
    {"\x1bOS", fn(4)},
    {"\x1b[15~", fn(5)},
    {"\x1b[17~", fn(6)},
    {"\x1b[18~", fn(7)},
    {"\x1b[19~", fn(8)},
    {"\x1b[20~", fn(9)},
    {"\x1b[21~", fn(10)},
    {"\x1b[23~", fn(11)},
    {"\x1b[24~", fn(12)},
    {"\x1b[1;2P", id(KeyId::shift_function, 1)},
    {"\x1b[1;5Q", id(KeyId::ctrl_function, 2)},
    {"\x1b[1;3R", id(KeyId::alt_function, 3)},
    {"\x1b[1;2S", id(KeyId::shift_function, 4)},
    {"\x1b[15;5~", id(KeyId::ctrl_function, 5)},
    {"\x1b[24;2~", id(KeyId::shift_function, 12)},
    {"\x1b[24;7~", id(KeyId::alt_function, 12)},  // Ctrl+Alt: Alt wins
    {"\x1b[1;9P", id(KeyId::alt_function, 1)},    // Meta
    {"\x1b[11~", fn(1)},                          // the VT220 form of F1
    {"\x1b[Z", id(KeyId::shift_tab)},
    {"\x1b[E", id(KeyId::other)},  // keypad 5
    {"\x1bOE", id(KeyId::other)},
    {"\x1b[G", id(KeyId::other)},
    {"\x1bOM", ch(13)},  // keypad Enter and + in the application keypad
    {"\x1bOk", ch('+')},
    {"\x1bOX", ch('=')},
    {"\x1bOr", ch('2')},
};

// What the Linux console sends.
const Recorded linux_console_keys[] = {
    {"\x1b[[A", fn(1)},
    {"\x1b[[B", fn(2)},
    {"\x1b[[C", fn(3)},
    {"\x1b[[D", fn(4)},
    {"\x1b[[E", fn(5)},
    {"\x1b[17~", fn(6)},
    {"\x1b[18~", fn(7)},
    {"\x1b[19~", fn(8)},
    {"\x1b[20~", fn(9)},
    {"\x1b[21~", fn(10)},
    {"\x1b[23~", fn(11)},
    {"\x1b[24~", fn(12)},
    {"\x1b[25~", id(KeyId::shift_function, 3)},
    {"\x1b[34~", id(KeyId::shift_function, 10)},
    {"\x1b[1~", id(KeyId::home)},
    {"\x1b[4~", id(KeyId::end)},
    {"\x1b[2~", id(KeyId::insert)},
    {"\x1b[3~", id(KeyId::del)},
    {"\x1b[5~", id(KeyId::page_up)},
    {"\x1b[6~", id(KeyId::page_down)},
    {"\x1b[A", id(KeyId::up)},
    {"\x1b[D", id(KeyId::left)},
    {"\x1b[G", id(KeyId::other)},
};

// rxvt's own forms, and Alt sent as an extra Esc before a sequence.
const Recorded rxvt_keys[] = {
    {"\x1b[7~", id(KeyId::home)},
    {"\x1b[8~", id(KeyId::end)},
    {"\x1b[7^", id(KeyId::ctrl_home)},
    {"\x1b[8^", id(KeyId::ctrl_end)},
    {"\x1b[5^", id(KeyId::ctrl_page_up)},
    {"\x1b[6^", id(KeyId::ctrl_page_down)},
    {"\x1b[7$", id(KeyId::home)},
    {"\x1b[2$", id(KeyId::insert)},
    {"\x1bOa", id(KeyId::ctrl_up)},
    {"\x1bOb", id(KeyId::ctrl_down)},
    {"\x1bOc", id(KeyId::ctrl_right)},
    {"\x1bOd", id(KeyId::ctrl_left)},
    {"\x1b[a", id(KeyId::up)},
    {"\x1b[d", id(KeyId::left)},
    {"\x1b[11^", id(KeyId::ctrl_function, 1)},
    {"\x1b[23$", id(KeyId::shift_function, 11)},
    {"\x1b[24@", id(KeyId::ctrl_function, 12)},
    {"\x1b\x1b[11~", id(KeyId::alt_function, 1)},
    {"\x1b\x1bOP", id(KeyId::alt_function, 1)},
    {"\x1b\x1b[A", id(KeyId::other)},
};

// Alt with a key, and the characters.
const Recorded typed_keys[] = {
    {"\x1b"
     "a",
     id(KeyId::alt_letter, 'a')},
    {"\x1b"
     "Z",
     id(KeyId::alt_letter, 'Z')},
    {"\x1b"
     "7",
     id(KeyId::alt_digit, '7')},
    {"\x1b-", id(KeyId::alt_minus, '-')},
    {"\x1b=", id(KeyId::alt_equals, '=')},
    {"\x1b\x7f", id(KeyId::other)},  // Alt+Backspace
    {"\x1b;", id(KeyId::other)},
    {"\x1b\r", id(KeyId::other)},
    {"\x1b\xc3\xa0", id(KeyId::other)},  // Alt with a UTF-8 character
    {"a", ch('a')},
    {"\x7f", ch(8)},  // the erase character is Backspace
    {"\x08", ch(8)},
    {"\x03", ch(3)},
    {"\r", ch(13)},
    {"\x1c", ch(28)},
    {"", id(KeyId::ctrl_2)},                 // NUL, which Ctrl+2 sends
    {"\xc3\xa0", ch(133)},                   // à
    {"\xc3\xa9", ch(130)},                   // é
    {"\xe2\x96\x91", ch(176)},               // ░
    {"\xe2\x95\xac", ch(206)},               // ╬
    {"\xc2\xa0", ch(255)},                   // no-break space
    {"\xe2\x82\xac", id(KeyId::other)},      // € is not in the code page
    {"\xf0\x9f\x98\x80", id(KeyId::other)},  // nor is an emoji
    {"\xe2\x98\xba", id(KeyId::other)},      // ☺ would be the character 1
};

std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) {
    text.append("{")
        .append(std::to_string(static_cast<int>(key.id)))
        .append(",")
        .append(std::to_string(key.character))
        .append(",")
        .append(std::to_string(key.number))
        .append("} ");
  }
  return text;
}

void expect_keys(std::span<const Recorded> table) {
  for (const Recorded& row : table) {
    // The NUL row is the one whose text is empty as a C string.
    const std::string bytes = *row.bytes ? std::string(row.bytes) : std::string(1, '\0');
    SCOPED_TRACE(testing::PrintToString(bytes));
    const std::vector<Key> keys = decode_all(bytes);
    EXPECT_EQ(keys, std::vector<Key>{row.key}) << describe(keys);

    // Split across reads: nothing comes out before the last byte.
    KeyDecoder decoder;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      decoder.feed(bytes.substr(i, 1));
      EXPECT_EQ(decoder.next(), std::nullopt) << "after byte " << i;
    }
    decoder.feed(bytes.substr(bytes.size() - 1));
    EXPECT_EQ(decoder.next(), row.key);
    EXPECT_FALSE(decoder.pending());
  }
}

TEST(KeyDecoder, XtermKeys) {
  expect_keys(xterm_keys);
}
TEST(KeyDecoder, LinuxConsoleKeys) {
  expect_keys(linux_console_keys);
}
TEST(KeyDecoder, RxvtKeys) {
  expect_keys(rxvt_keys);
}
TEST(KeyDecoder, AltKeysAndCharacters) {
  expect_keys(typed_keys);
}

// A whole recorded session in one read: each sequence ends where it should.
TEST(KeyDecoder, StreamOfKeysInOneRead) {
  std::string stream;
  std::vector<Key> expected;
  for (const auto& table :
       {std::span<const Recorded>(xterm_keys), std::span<const Recorded>(linux_console_keys),
        std::span<const Recorded>(rxvt_keys)}) {
    for (const Recorded& row : table) {
      stream += row.bytes;
      stream += "x";
      expected.push_back(row.key);
      expected.push_back(ch('x'));
    }
  }
  KeyDecoder decoder;
  decoder.feed(stream);
  std::vector<Key> keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  EXPECT_EQ(keys, expected) << describe(keys);
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, LoneEscIsTheKeyEscOnceTheWaitIsOver) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.pending());
  decoder.expire_pending();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decoder.next(), ch(27));
  EXPECT_EQ(decoder.next(), std::nullopt);

  // A letter that comes before the wait is over makes Alt with it.
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(), std::nullopt);
  decoder.feed("q");
  EXPECT_EQ(decoder.next(), id(KeyId::alt_letter, 'q'));
}

TEST(KeyDecoder, EscapesCutShortByTheWait) {
  struct Case {
    const char* bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"\x1b\x1b", {ch(27), ch(27)}},
      {"\x1b[", {id(KeyId::other)}},            // Alt+[
      {"\x1bO", {id(KeyId::alt_letter, 'O')}},  // Alt+Shift+O
      {"\x1b\x1b"
       "a",
       {ch(27), id(KeyId::alt_letter, 'a')}},
      {"\x1b\x03", {ch(27), ch(3)}},  // the break key is never lost
      {"\x1b[1;", {id(KeyId::other)}},
      {"\xc3", {id(KeyId::other)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode_all(c.bytes), c.keys) << describe(decode_all(c.bytes));
  }
}

// The rest of a sequence that arrives after the wait is not typed.
TEST(KeyDecoder, RestOfABrokenSequenceIsDropped) {
  KeyDecoder decoder;
  decoder.feed("\x1b[1;");
  decoder.expire_pending();
  EXPECT_EQ(decoder.next(), id(KeyId::other));
  decoder.feed("5Cx");
  EXPECT_EQ(decoder.next(), ch('x'));
  EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(KeyDecoder, UnknownSequencesAreConsumedWhole) {
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"\x1b[200~ab\x1b[201~", {id(KeyId::other), ch('a'), ch('b'), id(KeyId::other)}},
      {"\x1b[?62;22cx", {id(KeyId::other), ch('x')}},  // a device attributes reply
      {"\x1b[<0;12;5Mx", {id(KeyId::other), ch('x')}},
      {"\x1b[99~x", {id(KeyId::other), ch('x')}},
      {"\x1b[1 qx", {id(KeyId::other), ch('x')}},
      {"\x1bOzx", {id(KeyId::other), ch('x')}},
      {"\x1b[[Zx", {id(KeyId::other), ch('x')}},
      {"\x1b[12\rx", {id(KeyId::other), ch(13), ch('x')}},  // broken off by a character
      {"\x1b[" + std::string(100, '1') + "~x", {id(KeyId::other), ch('x')}},
      {"\x1b[" + std::string(100, ';') + "Ax", {id(KeyId::other), ch('x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decode_all(c.bytes), c.keys) << describe(decode_all(c.bytes));
    // The same, arriving a few bytes at a time.
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (std::size_t i = 0; i < c.bytes.size(); i += 3) {
      decoder.feed(std::string_view(c.bytes).substr(i, 3));
      while (auto key = decoder.next()) keys.push_back(*key);
    }
    EXPECT_EQ(keys, c.keys) << describe(keys);
  }
}

TEST(KeyDecoder, LateCursorPositionReportsAreSwallowed) {
  EXPECT_EQ(decode_all("\x1b[12;40Ra"), std::vector<Key>{ch('a')});
  EXPECT_EQ(decode_all("\x1b[1;1Ra"), std::vector<Key>{ch('a')});
  EXPECT_EQ(decode_all("\x1b[?5;1;1Ra"), std::vector<Key>{ch('a')});
  // Row 1 with a column that is a modifier is xterm's F3 with it.
  EXPECT_EQ(decode_all("\x1b[1;5R"), std::vector<Key>{id(KeyId::ctrl_function, 3)});
}

TEST(KeyDecoder, InvalidUtf8TypesNothingButKeepsTheNextCharacter) {
  const std::vector<Key> other{id(KeyId::other)};
  EXPECT_EQ(decode_all("\x80("), (std::vector<Key>{id(KeyId::other), ch('(')}));
  EXPECT_EQ(decode_all("\xc3("), (std::vector<Key>{id(KeyId::other), ch('(')}));
  EXPECT_EQ(decode_all("\xe2\x96("), (std::vector<Key>{id(KeyId::other), ch('(')}));
  EXPECT_EQ(decode_all("\xc0\xa0"), (std::vector<Key>{id(KeyId::other), id(KeyId::other)}));
  EXPECT_EQ(decode_all("\xed\xa0\x80").front(), id(KeyId::other));  // a surrogate
  EXPECT_EQ(decode_all("\xff"), other);
}

TEST(KeyDecoder, EraseCharacterIsWhateverTheTerminalSays) {
  KeyDecoder decoder(8);
  EXPECT_EQ(decode_all(decoder, "\x08\x7f"), (std::vector<Key>{ch(8), ch(127)}));
  EXPECT_EQ(decode_all(decoder, "\x1b\x08"), std::vector<Key>{id(KeyId::other)});
}

TEST(KeyDecoder, KeyStringsOfTheTerminalComeFirst) {
  KeyDecoder decoder(127, {{"\x1b[M", fn(1)},
                           {"\x1bXYZ", id(KeyId::insert)},
                           {"\x7f", id(KeyId::del)}});  // would hide Backspace
  EXPECT_EQ(decode_all(decoder, "\x1b[M"), std::vector<Key>{fn(1)});
  EXPECT_EQ(decode_all(decoder, "\x7f"), std::vector<Key>{ch(8)});
  // A prefix of a key string waits for the rest.
  decoder.feed("\x1bX");
  EXPECT_EQ(decoder.next(), std::nullopt);
  decoder.feed("YZ");
  EXPECT_EQ(decoder.next(), id(KeyId::insert));
  // Cut short, it is what it would be without the key string.
  EXPECT_EQ(decode_all(decoder, "\x1bX"), std::vector<Key>{id(KeyId::alt_letter, 'X')});
}

TEST(KeyDecoder, ClearDropsEverythingBuffered) {
  KeyDecoder decoder;
  decoder.feed("ab\x1b[1");
  decoder.clear();
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(decode_all(decoder, "~c"), (std::vector<Key>{ch('~'), ch('c')}));
}

// These read the terminfo database of the machine, where these standard
// entries are always installed.
TEST(TerminfoKeys, KeysOfKnownTerminals) {
  KeyDecoder linux_console(127, load_terminfo_entry("linux").key_strings);
  // The Linux console's Shift+Tab is Esc Tab, known only from its entry.
  EXPECT_EQ(decode_all(linux_console, "\x1b\t"), std::vector<Key>{id(KeyId::shift_tab)});
  EXPECT_EQ(decode_all(linux_console, "\x1b[[A"), std::vector<Key>{fn(1)});
  // The FreeBSD console's function keys are letters after CSI; its Del is
  // the byte 127, which stays Backspace.
  KeyDecoder cons25(127, load_terminfo_entry("cons25").key_strings);
  EXPECT_EQ(decode_all(cons25, "\x1b[M\x1b[X\x7f"), (std::vector<Key>{fn(1), fn(12), ch(8)}));
}

TEST(TerminfoKeys, NoKeysWithoutAKnownTerminal) {
  EXPECT_TRUE(load_terminfo_entry("").key_strings.empty());
  EXPECT_TRUE(load_terminfo_entry("no-such-terminal-type").key_strings.empty());
  EXPECT_TRUE(load_terminfo_entry("dumb").key_strings.empty());
}

}  // namespace
}  // namespace vortano::platform
