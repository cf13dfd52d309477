#include "platform/windows/console_keys.h"

#include <cstdint>

#include "platform/code_page_437.h"
#include "platform/control_codes.h"

namespace vortano::platform {

namespace {

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Modifiers modifiers_of(DWORD state) {
  return Modifiers{(state & SHIFT_PRESSED) != 0,
                   (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0,
                   (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0};
}

Key other_key() {
  return Key::of(KeyId::other);
}

bool is_modifier_or_lock(WORD vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// A cursor or editing key: Shift leaves it as it is, as on the PC keyboard;
// Alt, and Ctrl where the key has no Ctrl form, make a key the editor
// ignores.
std::optional<Key> cursor_key(WORD vk, Modifiers modifiers) {
  struct Entry {
    WORD vk;
    KeyId plain;
    KeyId with_ctrl;
  };
  static constexpr Entry entries[] = {
      {VK_UP, KeyId::up, KeyId::ctrl_up},
      {VK_DOWN, KeyId::down, KeyId::ctrl_down},
      {VK_LEFT, KeyId::left, KeyId::ctrl_left},
      {VK_RIGHT, KeyId::right, KeyId::ctrl_right},
      {VK_HOME, KeyId::home, KeyId::ctrl_home},
      {VK_END, KeyId::end, KeyId::ctrl_end},
      {VK_PRIOR, KeyId::page_up, KeyId::ctrl_page_up},
      {VK_NEXT, KeyId::page_down, KeyId::ctrl_page_down},
      {VK_INSERT, KeyId::insert, KeyId::other},
      {VK_DELETE, KeyId::del, KeyId::other},
  };
  for (const Entry& entry : entries) {
    if (entry.vk != vk) continue;
    if (modifiers.alt) return other_key();
    return Key::of(modifiers.ctrl ? entry.with_ctrl : entry.plain);
  }
  return std::nullopt;
}

// With several modifiers, Alt wins over Ctrl and Ctrl over Shift, as on the
// PC keyboard.
Key function_key(WORD vk, Modifiers modifiers) {
  const auto n = static_cast<std::uint8_t>(vk - VK_F1 + 1);
  if (modifiers.alt) return Key::of(KeyId::alt_function, n);
  if (modifiers.ctrl) return Key::of(KeyId::ctrl_function, n);
  if (modifiers.shift) return Key::of(KeyId::shift_function, n);
  return Key::of(KeyId::function, n);
}

// Alt with a character: the letters, digits, "-" and "=" have keys of their
// own, as the decoder gives them for Esc and the character.
Key alt_key(WORD vk, wchar_t c, Modifiers modifiers) {
  if (c == 0 && vk >= 'A' && vk <= 'Z')
    c = static_cast<wchar_t>(modifiers.shift ? vk : vk - 'A' + 'a');
  if (c == 0 && vk >= '0' && vk <= '9') c = static_cast<wchar_t>(vk);
  const auto b = static_cast<std::uint8_t>(c);
  if (c != b) return other_key();
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return Key::of(KeyId::alt_letter, b);
  if (b >= '0' && b <= '9') return Key::of(KeyId::alt_digit, b);
  if (b == '-') return Key::of(KeyId::alt_minus, b);
  if (b == '=') return Key::of(KeyId::alt_equals, b);
  return other_key();
}

// A character: ASCII as it is, the rest as its code page 437 byte of the
// upper half (a glyph of a control code would be an editing key).
Key character_key(wchar_t c) {
  if (c < 0x80) return Key::of_character(static_cast<std::uint8_t>(c));
  const auto cp437 = code_page_437_byte(static_cast<char32_t>(c));
  if (cp437 && *cp437 >= 0x80) return Key::of_character(*cp437);
  return other_key();
}

// The keys whose character is a control code.
std::optional<Key> control_key(WORD vk) {
  switch (vk) {
    case VK_RETURN:
      return Key::of_character(carriage_return);
    case VK_ESCAPE:
      return Key::of_character(escape);
    case VK_BACK:
      return Key::of_character(backspace);
    case VK_TAB:
      return Key::of_character(tab);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Key> key_of_record(const KEY_EVENT_RECORD& record) {
  if (record.bKeyDown == 0) return std::nullopt;
  const WORD vk = record.wVirtualKeyCode;
  const wchar_t c = record.uChar.UnicodeChar;
  const Modifiers modifiers = modifiers_of(record.dwControlKeyState);
  if (is_modifier_or_lock(vk)) return std::nullopt;
  if (auto key = cursor_key(vk, modifiers)) return key;
  if (vk >= VK_F1 && vk <= VK_F12) return function_key(vk, modifiers);
  if (vk == VK_TAB && modifiers.shift && !modifiers.alt && !modifiers.ctrl) {
    return Key::of(KeyId::shift_tab);
  }
  // Ctrl+2 gives NUL, no character.
  if (vk == '2' && modifiers.ctrl && !modifiers.alt) return Key::of(KeyId::ctrl_2);
  // AltGr is Ctrl and Alt together and gives a character of its own.
  const bool alt_gr = modifiers.alt && modifiers.ctrl && c != 0;
  if (modifiers.alt && !alt_gr) {
    if (vk == VK_BACK || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) return other_key();
    return alt_key(vk, c, modifiers);
  }
  if (c != 0) return character_key(c);
  // Some consoles give these keys without their character.
  if (auto key = control_key(vk)) return key;
  if (vk == VK_SNAPSHOT && modifiers.ctrl) return Key::of(KeyId::ctrl_print_screen);
  // A key without a character: keypad 5 with Num Lock off, a media key, or
  // a dead key whose character comes with the next stroke.
  if (vk == VK_CLEAR) return other_key();
  return std::nullopt;
}

}  // namespace vortano::platform
