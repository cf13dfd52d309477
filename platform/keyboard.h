// The keyboard as line input sees it: keystrokes that are either a character
// (1-255) or the identity of a key without a character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vortano::platform {

enum class KeyId : std::uint8_t {
  character,  // a character key: Key::character holds it
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  ctrl_left,
  ctrl_right,
  ctrl_up,
  ctrl_down,
  ctrl_home,
  ctrl_end,
  ctrl_page_up,
  ctrl_page_down,
  // F1-F12, alone or with Shift, Ctrl or Alt; Key::number is 1-12.
  function,
  shift_function,
  ctrl_function,
  alt_function,
  // Alt with a letter, a digit, "-" or "="; Key::number is the ASCII
  // character.
  alt_letter,
  alt_digit,
  alt_minus,
  alt_equals,
  shift_tab,
  ctrl_print_screen,
  ctrl_2,
  // Any other key without a character (Alt+Backspace, keypad 5, ...); the
  // last, which the line editor's bindings count up to.
  other,
};

struct Key {
  KeyId id = KeyId::character;
  std::uint8_t character = 0;  // 1-255 when id is KeyId::character
  std::uint8_t number = 0;     // see KeyId

  static constexpr Key of_character(std::uint8_t c) { return Key{KeyId::character, c, 0}; }
  static constexpr Key of(KeyId id, std::uint8_t number = 0) { return Key{id, 0, number}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// How a wait for a keystroke ended: with the key; with the end of the input
// (the end of a redirected standard input, or a terminal that hung up); or
// early, woken by a terminal event (a resize, a continue after a stop), so
// that the caller can bring the screen up to date and wait again.
struct KeyWait {
  enum class End : std::uint8_t { key, input_ended, woken };
  End end = End::input_ended;
  Key key{};

  static constexpr KeyWait of(std::optional<Key> key) {
    return key ? KeyWait{End::key, *key} : KeyWait{};
  }
  static constexpr KeyWait woken() { return KeyWait{End::woken, Key{}}; }
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when a keystroke can be read without waiting.
  virtual bool key_waiting() = 0;
  // Waits for the next keystroke, the end of the input or a terminal event.
  virtual KeyWait wait_key() = 0;
  // Discards every keystroke typed so far.
  virtual void discard_waiting() = 0;

  // The character keys from space up already read, from the next key on,
  // which waits would give one by one; take_held(count) counts the first
  // count of them as given. A keyboard that decodes its keys one at a time
  // holds none.
  virtual std::string_view held_characters() { return {}; }
  virtual void take_held(std::size_t /*count*/) {}
};

}  // namespace vortano::platform
