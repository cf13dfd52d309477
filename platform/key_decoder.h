// Turns the bytes a terminal sends into keystrokes. This is the one place
// that knows the terminals' key sequences: xterm (CSI and SS3 forms with
// their modifier parameters), VT220, rxvt and the Linux console, plus the key
// strings the terminal's own terminfo entry names. Nothing else ever sees the
// bytes of a sequence. The decoder does no I/O: the reader feeds it bytes and
// tells it when the wait for the rest of a sequence is over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control_codes.h"
#include "platform/keyboard.h"

namespace vortano::platform {

// A key string of a terminal (from its terminfo entry) and the key it is.
struct KeyString {
  std::string bytes;
  Key key;
};

class KeyDecoder {
 public:
  // The erase character is the terminal's Backspace. Key strings that begin
  // with Esc are recognised before the built-in sequences; others are
  // ignored, since they would hide a typed character.
  explicit KeyDecoder(std::uint8_t erase_character = delete_character,
                      std::vector<KeyString> key_strings = {});

  void feed(std::string_view bytes);
  // The next whole keystroke; nothing while the buffered bytes do not yet
  // make one.
  std::optional<Key> next();
  // True when buffered bytes begin a keystroke that is not complete yet (a
  // lone Esc, part of a sequence or of a UTF-8 character).
  bool pending() const;
  // No more bytes of the pending keystroke will come: decode what is
  // buffered as it stands (a lone Esc becomes the key Esc).
  void expire_pending();
  void clear();

 private:
  enum class Outcome : std::uint8_t {
    key,         // a keystroke of `length` bytes
    swallowed,   // `length` bytes that are no keystroke (a late cursor report)
    incomplete,  // more bytes are needed
    overlong,    // a sequence too long to be a key: drop it to its end
  };
  struct Decoded {
    Outcome outcome;
    std::size_t length;
    Key key;
  };

  static constexpr Decoded incomplete() { return Decoded{Outcome::incomplete, 0, {}}; }
  static constexpr Decoded escape_key() {
    return Decoded{Outcome::key, 1, Key::of_character(escape)};
  }

  Decoded decode(std::string_view bytes, bool complete) const;
  // What follows an Esc, one function for each family of sequences.
  Decoded decode_escape(std::string_view bytes, bool complete) const;
  Decoded decode_linux_function_key(std::string_view bytes, bool complete) const;
  Decoded decode_sequence(std::string_view bytes, bool complete) const;
  Decoded decode_alt_sequence(std::string_view bytes, bool complete) const;
  Decoded decode_alt_key(std::string_view bytes, bool complete) const;
  std::optional<Decoded> match_key_string(std::string_view bytes, bool complete) const;
  std::string_view buffered() const;
  void consume(std::size_t length);
  bool drop_overlong_rest();

  std::uint8_t erase_character_;
  std::vector<KeyString> key_strings_;
  std::string buffer_;
  std::size_t head_ = 0;
  std::deque<Key> expired_;  // keys decoded by expire_pending(), in order
  bool dropping_sequence_ = false;
};

}  // namespace vortano::platform
