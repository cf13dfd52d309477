/*
 * Checks key_of_record, which turns a Windows console key event into a Key, or into nothing when
 * the event is no keystroke of its own. key_down builds each event by hand, so no console or
 * keyboard is needed, and the tests compare the result with a fixed expectation. The cases run
 * from plain characters through modifiers and cursor keys to characters whose code page 437 byte
 * is a control code, and end with a key release. No state passes from one case to the next.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vortano::platform {
namespace {

constexpr DWORD shift = SHIFT_PRESSED;
constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
constexpr DWORD alt = LEFT_ALT_PRESSED;
// Windows reports AltGr as the right Alt and the left Ctrl held together, so a record for AltGr+Q
// carries both bits. The character has to win over them: '@' must come out as '@', not as a Ctrl
// or Alt key.
constexpr DWORD alt_gr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// Fields not set here, the scan code among them, stay zero from the braces, so the expected keys
// rest on the virtual key, the character and the modifier bits alone.
KEY_EVENT_RECORD key_down(WORD vk, wchar_t c, DWORD state = 0) {
  KEY_EVENT_RECORD record{};
  record.bKeyDown = TRUE;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = vk;
  record.uChar.UnicodeChar = c;
  record.dwControlKeyState = state;
  return record;
}

struct Case {
  const char* what;
  KEY_EVENT_RECORD record;
  // Empty where the record must give no key at all. That differs from KeyId::other, which is a
  // key, though one without a meaning of its own.
  std::optional<Key> key;
};

// Each keystroke gives the key the terminal decoder gives for the same
// keystroke on a terminal.
TEST(ConsoleKeys, RecordsGiveTheTerminalsKeys) {
  // Virtual key and character vary separately to show which one decides. Esc and Enter give 27 and
  // 13 even with a zero character, and Alt+X with a zero character takes its letter from the
  // virtual key: 'x', or 'X' with Shift. A zero character with VK_OEM_7 gives nothing, but with
  // VK_CLEAR it gives KeyId::other.
  const Case cases[] = {
      {"letter", key_down('A', L'a'), Key::of_character('a')},
      {"capital", key_down('A', L'A', shift), Key::of_character('A')},
      {"accented letter as its code page 437 byte", key_down(0xDE, L'\u00e8'),
       Key::of_character(0x8a)},
      {"character outside code page 437", key_down('E', L'\u20ac', alt_gr), Key::of(KeyId::other)},
      {"AltGr character", key_down('Q', L'@', alt_gr), Key::of_character('@')},
      {"Enter", key_down(VK_RETURN, L'\r'), Key::of_character(13)},
      {"Esc", key_down(VK_ESCAPE, 27), Key::of_character(27)},
      {"Esc without its character", key_down(VK_ESCAPE, 0), Key::of_character(27)},
      {"Enter without its character", key_down(VK_RETURN, 0), Key::of_character(13)},
      {"Backspace", key_down(VK_BACK, 8), Key::of_character(8)},
      {"Tab", key_down(VK_TAB, L'\t'), Key::of_character(9)},
      {"Shift+Tab", key_down(VK_TAB, L'\t', shift), Key::of(KeyId::shift_tab)},
      {"Ctrl+C", key_down('C', 3, ctrl), Key::of_character(3)},
      {"Ctrl+2", key_down('2', 0, ctrl), Key::of(KeyId::ctrl_2)},
      {"Del", key_down(VK_DELETE, 0), Key::of(KeyId::del)},
      {"Ins", key_down(VK_INSERT, 0), Key::of(KeyId::insert)},
      {"Shift+Del as Del", key_down(VK_DELETE, 0, shift), Key::of(KeyId::del)},
      {"Up", key_down(VK_UP, 0), Key::of(KeyId::up)},
      {"Down", key_down(VK_DOWN, 0), Key::of(KeyId::down)},
      {"Left", key_down(VK_LEFT, 0), Key::of(KeyId::left)},
      {"Right", key_down(VK_RIGHT, 0), Key::of(KeyId::right)},
      {"Home", key_down(VK_HOME, 0), Key::of(KeyId::home)},
      {"End", key_down(VK_END, 0), Key::of(KeyId::end)},
      {"Page Up", key_down(VK_PRIOR, 0), Key::of(KeyId::page_up)},
      {"Ctrl+Left", key_down(VK_LEFT, 0, ctrl), Key::of(KeyId::ctrl_left)},
      {"Ctrl+Right", key_down(VK_RIGHT, 0, RIGHT_CTRL_PRESSED), Key::of(KeyId::ctrl_right)},
      {"Ctrl+End", key_down(VK_END, 0, ctrl), Key::of(KeyId::ctrl_end)},
      {"Ctrl+Home", key_down(VK_HOME, 0, ctrl), Key::of(KeyId::ctrl_home)},
      {"Ctrl+Del has no key of its own", key_down(VK_DELETE, 0, ctrl), Key::of(KeyId::other)},
      {"Alt+Left", key_down(VK_LEFT, 0, alt), Key::of(KeyId::other)},
      {"F1", key_down(VK_F1, 0), Key::of(KeyId::function, 1)},
      {"F12", key_down(VK_F12, 0), Key::of(KeyId::function, 12)},
      {"Shift+F3", key_down(VK_F3, 0, shift), Key::of(KeyId::shift_function, 3)},
      {"Ctrl+F5", key_down(VK_F5, 0, ctrl), Key::of(KeyId::ctrl_function, 5)},
      {"Alt wins over Ctrl and Shift", key_down(VK_F10, 0, alt | ctrl | shift),
       Key::of(KeyId::alt_function, 10)},
      {"Alt+letter", key_down('X', L'x', alt), Key::of(KeyId::alt_letter, 'x')},
      {"Alt+letter without a character", key_down('X', 0, alt), Key::of(KeyId::alt_letter, 'x')},
      {"Alt+Shift+letter", key_down('X', 0, alt | shift), Key::of(KeyId::alt_letter, 'X')},
      {"Alt+digit", key_down('7', L'7', alt), Key::of(KeyId::alt_digit, '7')},
      {"Alt+minus", key_down(VK_OEM_MINUS, L'-', alt), Key::of(KeyId::alt_minus, '-')},
      {"Alt+equals", key_down(VK_OEM_PLUS, L'=', alt), Key::of(KeyId::alt_equals, '=')},
      {"Alt+comma", key_down(VK_OEM_COMMA, L',', alt), Key::of(KeyId::other)},
      {"Alt+Backspace", key_down(VK_BACK, 8, alt), Key::of(KeyId::other)},
      {"keypad 5 without Num Lock", key_down(VK_CLEAR, 0), Key::of(KeyId::other)},
      {"Shift alone", key_down(VK_SHIFT, 0, shift), std::nullopt},
      {"Ctrl alone", key_down(VK_CONTROL, 0, ctrl), std::nullopt},
      {"Alt alone", key_down(VK_MENU, 0, alt), std::nullopt},
      {"Caps Lock", key_down(VK_CAPITAL, 0), std::nullopt},
      {"a dead key's first stroke", key_down(VK_OEM_7, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(key_of_record(c.record), c.key);
  }
}

// Ctrl with a cursor key: each its own key, with either Ctrl key and with
// Shift too (Shift leaves a cursor key as it is).
TEST(ConsoleKeys, CtrlWithEachCursorKeyIsAKeyOfItsOwn) {
  struct CtrlCase {
    const char* what;
    WORD vk;
    KeyId key;
  };
  const CtrlCase cases[] = {
      {"Ctrl+Up", VK_UP, KeyId::ctrl_up},
      {"Ctrl+Down", VK_DOWN, KeyId::ctrl_down},
      {"Ctrl+Left", VK_LEFT, KeyId::ctrl_left},
      {"Ctrl+Right", VK_RIGHT, KeyId::ctrl_right},
      {"Ctrl+Home", VK_HOME, KeyId::ctrl_home},
      {"Ctrl+End", VK_END, KeyId::ctrl_end},
      {"Ctrl+Page Up", VK_PRIOR, KeyId::ctrl_page_up},
      {"Ctrl+Page Down", VK_NEXT, KeyId::ctrl_page_down},
  };
  for (const CtrlCase& c : cases) {
    // Three states for each of the eight keys make 24 checks. DWORD{...} is needed around the
    // macro because the braced list deduces one element type, and a plain integer literal beside
    // the DWORD constants would not compile.
    for (const DWORD state : {ctrl, DWORD{RIGHT_CTRL_PRESSED}, ctrl | shift}) {
      SCOPED_TRACE(std::string(c.what) + ", control key state " + std::to_string(state));
      EXPECT_EQ(key_of_record(key_down(c.vk, 0, state)), Key::of(c.key));
    }
  }
}

// A character whose code page 437 byte is a control code, typed as the
// Unicode character of its glyph (a keyboard layout or an input method can
// give one): not that control code, which would be an editing key (the
// heart a break, the note Enter), and not nothing, but a key the editor
// ignores, as the terminal decoder gives for the same character in UTF-8.
TEST(ConsoleKeys, GlyphsOfControlCodesAreNoEditingKeys) {
  struct Glyph {
    const char* what;
    wchar_t c;
  };
  const Glyph glyphs[] = {
      {"smiling face (1)", L'\u263a'}, {"heart (3)", L'\u2665'}, {"inverse bullet (8)", L'\u25d8'},
      {"circle (9)", L'\u25cb'},       {"note (13)", L'\u266a'}, {"left arrow (27)", L'\u2190'},
      {"house (127)", L'\u2302'},
  };
  for (const Glyph& glyph : glyphs) {
    SCOPED_TRACE(glyph.what);
    // With virtual key 0 the character is all there is to go by; the next check repeats it under
    // AltGr, whose Ctrl and Alt bits must not change the answer.
    EXPECT_EQ(key_of_record(key_down(0, glyph.c)), Key::of(KeyId::other));
    EXPECT_EQ(key_of_record(key_down('Q', glyph.c, alt_gr)), Key::of(KeyId::other));
  }
  // The glyphs of the upper half are the characters themselves.
  EXPECT_EQ(key_of_record(key_down(0, L'\u2591')), Key::of_character(176));
  EXPECT_EQ(key_of_record(key_down(0, L'\u00a0')), Key::of_character(255));
}

TEST(ConsoleKeys, ReleasesAreNoKeys) {
  // The record keeps the virtual key and character of a press and differs from it in bKeyDown
  // alone. Were that field ignored, typing one 'a' would give two, one on the way down and one on
  // the way up.
  KEY_EVENT_RECORD release = key_down('A', L'a');
  release.bKeyDown = FALSE;
  EXPECT_EQ(key_of_record(release), std::nullopt);
}

}  // namespace
}  // namespace vortano::platform
