#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/code_page_437.h"
#include "platform/control_codes.h"

namespace vortano::platform {

namespace {

// No key sequence is longer; a longer run of parameter bytes is dropped so
// that the buffer stays small.
constexpr std::size_t longest_sequence = 32;
constexpr std::size_t compact_after = 4096;

std::uint8_t byte_at(std::string_view bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

// ECMA-48 byte classes of a control sequence.
bool is_parameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3f;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2f;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}
bool is_digit(std::uint8_t b) {
  return b >= '0' && b <= '9';
}
bool is_letter(std::uint8_t b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

Key other_key() {
  return Key::of(KeyId::other);
}

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8. Meta
// counts as Alt.
Modifiers modifiers_of(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return Modifiers{(bits & 1) != 0, (bits & 10) != 0, (bits & 4) != 0};
}

// The cursor keys' Ctrl forms; Insert and Del have none.
struct CtrlForm {
  KeyId plain;
  KeyId ctrl;
};
constexpr CtrlForm ctrl_forms[] = {
    {KeyId::up, KeyId::ctrl_up},           {KeyId::down, KeyId::ctrl_down},
    {KeyId::left, KeyId::ctrl_left},       {KeyId::right, KeyId::ctrl_right},
    {KeyId::home, KeyId::ctrl_home},       {KeyId::end, KeyId::ctrl_end},
    {KeyId::page_up, KeyId::ctrl_page_up}, {KeyId::page_down, KeyId::ctrl_page_down},
};

// A cursor or editing key. Shift leaves it as it is, as on the PC keyboard;
// Alt, and Ctrl where the key has no Ctrl form, make a key the editor ignores.
Key cursor_key(KeyId plain, Modifiers modifiers) {
  if (modifiers.alt) return other_key();
  if (!modifiers.ctrl) return Key::of(plain);
  for (const CtrlForm& form : ctrl_forms) {
    if (form.plain == plain) return Key::of(form.ctrl);
  }
  return other_key();
}

// With several modifiers, Alt wins over Ctrl and Ctrl over Shift, as on the
// PC keyboard.
Key function_key(int number, Modifiers modifiers) {
  const auto n = static_cast<std::uint8_t>(number);
  if (modifiers.alt) return Key::of(KeyId::alt_function, n);
  if (modifiers.ctrl) return Key::of(KeyId::ctrl_function, n);
  if (modifiers.shift) return Key::of(KeyId::shift_function, n);
  return Key::of(KeyId::function, n);
}

// A key whose sequence came after an extra Esc, which is how some terminals
// send Alt.
Key with_alt(Key key) {
  const bool is_function = key.id == KeyId::function || key.id == KeyId::shift_function ||
                           key.id == KeyId::ctrl_function || key.id == KeyId::alt_function;
  return is_function ? Key::of(KeyId::alt_function, key.number) : other_key();
}

Key alt_key(std::uint8_t c) {
  if (is_letter(c)) return Key::of(KeyId::alt_letter, c);
  if (is_digit(c)) return Key::of(KeyId::alt_digit, c);
  if (c == '-') return Key::of(KeyId::alt_minus, c);
  if (c == '=') return Key::of(KeyId::alt_equals, c);
  return other_key();
}

// The numeric parameters of a control sequence: "1;5" is {1, 5}. Values are
// capped so that no run of digits can overflow.
struct Parameters {
  static constexpr int cap = 9999;
  std::array<int, 4> values{};
  std::size_t count = 0;
  bool private_marker = false;  // "<", "=", ">" or "?" first: a reply or a report
  bool valid = true;

  // An empty or zero parameter takes the default.
  int get(std::size_t index, int fallback) const {
    return index < count && index < values.size() && values[index] > 0 ? values[index] : fallback;
  }
};

Parameters parse_parameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) return parameters;
  if (byte_at(text, 0) >= '<') {
    parameters.private_marker = true;
    text.remove_prefix(1);
  }
  parameters.count = 1;
  bool in_sub_parameter = false;  // after ":", up to the next ";"
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b == ';') {
      ++parameters.count;
      in_sub_parameter = false;
    } else if (b == ':') {
      in_sub_parameter = true;
    } else if (!is_digit(b)) {
      parameters.valid = false;
    } else if (!in_sub_parameter && parameters.count <= parameters.values.size()) {
      int& value = parameters.values[parameters.count - 1];
      value = std::min(value * 10 + (b - '0'), Parameters::cap);
    }
  }
  if (parameters.count > parameters.values.size()) parameters.valid = false;  // no key has so many
  return parameters;
}

// The keys of "ESC [ code ~" (VT220, xterm, Linux console, rxvt).
Key tilde_key(int code, Modifiers modifiers) {
  switch (code) {
    case 1:  // Find on the VT220, Home on the Linux console and xterm
    case 7:
      return cursor_key(KeyId::home, modifiers);
    case 4:  // Select on the VT220, End on the Linux console
    case 8:
      return cursor_key(KeyId::end, modifiers);
    case 2:
      return cursor_key(KeyId::insert, modifiers);
    case 3:
      return cursor_key(KeyId::del, modifiers);
    case 5:
      return cursor_key(KeyId::page_up, modifiers);
    case 6:
      return cursor_key(KeyId::page_down, modifiers);
    default:
      break;
  }
  struct FunctionCode {
    int code;
    int number;
    bool shifted;
  };
  // F13 to F20 of the VT220 layout are what the Linux console and rxvt send
  // for Shift with F3 to F10.
  static constexpr FunctionCode function_codes[] = {
      {11, 1, false},  {12, 2, false},  {13, 3, false}, {14, 4, false}, {15, 5, false},
      {17, 6, false},  {18, 7, false},  {19, 8, false}, {20, 9, false}, {21, 10, false},
      {23, 11, false}, {24, 12, false}, {25, 3, true},  {26, 4, true},  {28, 5, true},
      {29, 6, true},   {31, 7, true},   {32, 8, true},  {33, 9, true},  {34, 10, true},
  };
  for (const FunctionCode& f : function_codes) {
    if (f.code != code) continue;
    Modifiers with_shift = modifiers;
    with_shift.shift = with_shift.shift || f.shifted;
    return function_key(f.number, with_shift);
  }
  return other_key();
}

// The keys that CSI and SS3 sequences share, by their final letter: the
// cursor keys, Home and End, F1 to F4. rxvt sends its arrows with a modifier
// as lower-case letters.
std::optional<Key> letter_key(std::uint8_t final_byte, Modifiers modifiers,
                              Modifiers lower_case_modifiers) {
  static constexpr std::string_view arrow_letters = "ABCD";
  static constexpr KeyId arrows[] = {KeyId::up, KeyId::down, KeyId::right, KeyId::left};
  if (const auto arrow = arrow_letters.find(static_cast<char>(final_byte));
      arrow != std::string_view::npos) {
    return cursor_key(arrows[arrow], modifiers);
  }
  if (const auto arrow = arrow_letters.find(static_cast<char>(final_byte - 'a' + 'A'));
      final_byte >= 'a' && arrow != std::string_view::npos) {
    return cursor_key(arrows[arrow], lower_case_modifiers);
  }
  if (final_byte == 'H') return cursor_key(KeyId::home, modifiers);
  if (final_byte == 'F') return cursor_key(KeyId::end, modifiers);
  if (final_byte >= 'P' && final_byte <= 'S') return function_key(final_byte - 'P' + 1, modifiers);
  return std::nullopt;
}

// The key of a complete "ESC [ parameters final"; nothing for a cursor
// position report, which is no key.
std::optional<Key> csi_key(const Parameters& parameters, bool has_intermediate,
                           std::uint8_t final_byte) {
  if (parameters.private_marker) {
    if (final_byte == 'R') return std::nullopt;
    return other_key();
  }
  if (!parameters.valid || has_intermediate) return other_key();
  Modifiers modifiers = modifiers_of(parameters.get(1, 1));
  if (final_byte == 'R') {
    // xterm's F3 with a modifier and a cursor position report look alike;
    // a report of row 1, columns 2 to 16, is taken as the key.
    if (parameters.count != 2) return other_key();
    if (parameters.get(0, 1) == 1 && parameters.get(1, 1) >= 2 && parameters.get(1, 1) <= 16) {
      return function_key(3, modifiers);
    }
    return std::nullopt;
  }
  if (auto key = letter_key(final_byte, modifiers, Modifiers{.shift = true})) return key;
  switch (final_byte) {
    case 'Z':
      return Key::of(KeyId::shift_tab);
    case '~':
      return tilde_key(parameters.get(0, 0), modifiers);
    // rxvt's modifier forms: "^" Ctrl, "$" Shift, "@" Ctrl and Shift.
    case '^':
      modifiers.ctrl = true;
      return tilde_key(parameters.get(0, 0), modifiers);
    case '$':
      modifiers.shift = true;
      return tilde_key(parameters.get(0, 0), modifiers);
    case '@':
      modifiers.ctrl = true;
      modifiers.shift = true;
      return tilde_key(parameters.get(0, 0), modifiers);
    default:
      return other_key();  // keypad 5 ("E", "G"), focus reports, ...
  }
}

// The key of a complete "ESC O [parameters] final" (SS3: xterm's application
// cursor and keypad keys, F1 to F4, rxvt's Ctrl with an arrow).
Key ss3_key(std::string_view parameter_text, std::uint8_t final_byte) {
  const Parameters parameters = parse_parameters(parameter_text);
  if (!parameters.valid) return other_key();
  const Modifiers modifiers =
      modifiers_of(parameters.count == 0 ? 1 : parameters.get(parameters.count - 1, 1));
  if (auto key = letter_key(final_byte, modifiers, Modifiers{.ctrl = true})) return *key;
  if (final_byte == 'M') return Key::of_character(carriage_return);  // keypad Enter
  if (final_byte == 'X') return Key::of_character('=');
  // The application keypad: "j" to "y" are * + , - . / and 0 to 9.
  static constexpr std::string_view keypad = "*+,-./0123456789";
  if (final_byte >= 'j' && final_byte <= 'y') {
    return Key::of_character(static_cast<std::uint8_t>(keypad[final_byte - 'j']));
  }
  return other_key();  // keypad 5 ("E") among them
}

struct Utf8 {
  bool incomplete = false;
  bool valid = false;
  std::size_t length = 1;
  char32_t code_point = 0;
};

// One UTF-8 character from its lead byte. An invalid one spans its lead byte
// and the continuation bytes that fit it.
Utf8 decode_utf8(std::string_view bytes, bool complete) {
  const std::uint8_t lead = byte_at(bytes, 0);
  std::size_t length = 0;
  char32_t code_point = 0;
  std::uint8_t low = 0x80;   // the range of the second byte, narrowed so that
  std::uint8_t high = 0xbf;  // overlong forms and surrogates are invalid
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0fu;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07u;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return Utf8{};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return Utf8{!complete, false, i, 0};
    const std::uint8_t b = byte_at(bytes, i);
    if (b < low || b > high) return Utf8{false, false, i, 0};
    low = 0x80;
    high = 0xbf;
    code_point = (code_point << 6) | (b & 0x3fu);
  }
  return Utf8{false, true, length, code_point};
}

}  // namespace

KeyDecoder::KeyDecoder(std::uint8_t erase_character, std::vector<KeyString> key_strings)
    : erase_character_(erase_character) {
  for (KeyString& s : key_strings) {
    if (s.bytes.size() >= 2 && static_cast<std::uint8_t>(s.bytes[0]) == escape) {
      key_strings_.push_back(std::move(s));
    }
  }
}

void KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
}

std::string_view KeyDecoder::buffered() const {
  return std::string_view(buffer_).substr(head_);
}

void KeyDecoder::consume(std::size_t length) {
  head_ += length;
  if (head_ >= buffer_.size()) {
    buffer_.clear();
    head_ = 0;
  } else if (head_ >= compact_after) {
    buffer_.erase(0, head_);
    head_ = 0;
  }
}

// Drops the rest of an overlong sequence up to and including its final
// byte; false while the buffer ends before it.
bool KeyDecoder::drop_overlong_rest() {
  while (head_ < buffer_.size()) {
    const std::uint8_t b = byte_at(buffer_, head_);
    if (is_parameter(b) || is_intermediate(b)) {
      consume(1);
      continue;
    }
    if (is_final(b)) consume(1);
    dropping_sequence_ = false;
    return true;
  }
  return false;
}

std::optional<Key> KeyDecoder::next() {
  if (!expired_.empty()) {
    const Key key = expired_.front();
    expired_.pop_front();
    return key;
  }
  for (;;) {
    if (dropping_sequence_ && !drop_overlong_rest()) return std::nullopt;
    const std::string_view bytes = buffered();
    if (bytes.empty()) return std::nullopt;
    const Decoded decoded = decode(bytes, false);
    switch (decoded.outcome) {
      case Outcome::incomplete:
        return std::nullopt;
      case Outcome::swallowed:
        consume(decoded.length);
        continue;
      case Outcome::overlong:
        consume(decoded.length);
        dropping_sequence_ = true;
        return decoded.key;
      case Outcome::key:
        consume(decoded.length);
        return decoded.key;
    }
  }
}

bool KeyDecoder::pending() const {
  if (!expired_.empty()) return false;
  if (dropping_sequence_) return true;
  const std::string_view bytes = buffered();
  return !bytes.empty() && decode(bytes, false).outcome == Outcome::incomplete;
}

void KeyDecoder::expire_pending() {
  if (dropping_sequence_) {
    drop_overlong_rest();
    dropping_sequence_ = false;
  }
  for (std::string_view bytes = buffered(); !bytes.empty(); bytes = buffered()) {
    const Decoded decoded = decode(bytes, true);
    consume(decoded.length);
    if (decoded.outcome == Outcome::swallowed) continue;
    expired_.push_back(decoded.key);
    // A sequence broken off after its parameters: its rest, should it still
    // come, is dropped rather than typed.
    dropping_sequence_ = decoded.outcome == Outcome::overlong;
  }
}

void KeyDecoder::clear() {
  buffer_.clear();
  head_ = 0;
  expired_.clear();
  dropping_sequence_ = false;
}

// `complete`: the bytes are all there will be, so nothing is incomplete.
KeyDecoder::Decoded KeyDecoder::decode(std::string_view bytes, bool complete) const {
  const std::uint8_t first = byte_at(bytes, 0);
  if (first == escape) {
    if (auto matched = match_key_string(bytes, complete)) return *matched;
    return decode_escape(bytes, complete);
  }
  if (first == erase_character_) return Decoded{Outcome::key, 1, Key::of_character(backspace)};
  // Ctrl+2 sends NUL.
  if (first == null_character) return Decoded{Outcome::key, 1, Key::of(KeyId::ctrl_2)};
  if (first < 0x80) return Decoded{Outcome::key, 1, Key::of_character(first)};
  const Utf8 utf8 = decode_utf8(bytes, complete);
  if (utf8.incomplete) return incomplete();
  if (utf8.valid) {
    // Only the upper half: a glyph of a control code would be an editing key.
    const auto cp437 = code_page_437_byte(utf8.code_point);
    if (cp437 && *cp437 >= 0x80)
      return Decoded{Outcome::key, utf8.length, Key::of_character(*cp437)};
  }
  return Decoded{Outcome::key, utf8.length, other_key()};
}

std::optional<KeyDecoder::Decoded> KeyDecoder::match_key_string(std::string_view bytes,
                                                                bool complete) const {
  std::optional<Decoded> longest;
  for (const KeyString& s : key_strings_) {
    if (bytes.starts_with(s.bytes)) {
      if (!longest || s.bytes.size() > longest->length) {
        longest = Decoded{Outcome::key, s.bytes.size(), s.key};
      }
    } else if (!complete && std::string_view(s.bytes).starts_with(bytes)) {
      return incomplete();
    }
  }
  return longest;
}

KeyDecoder::Decoded KeyDecoder::decode_escape(std::string_view bytes, bool complete) const {
  if (bytes.size() == 1) return complete ? escape_key() : incomplete();
  const std::uint8_t second = byte_at(bytes, 1);
  if (second == '[' && bytes.size() > 2 && bytes[2] == '[') {
    return decode_linux_function_key(bytes, complete);
  }
  if (second == '[' || second == 'O') return decode_sequence(bytes, complete);
  if (second == escape) return decode_alt_sequence(bytes, complete);
  return decode_alt_key(bytes, complete);
}

// The Linux console's F1 to F5: ESC [ [ A to E.
KeyDecoder::Decoded KeyDecoder::decode_linux_function_key(std::string_view bytes,
                                                          bool complete) const {
  if (bytes.size() == 3) return complete ? Decoded{Outcome::key, 3, other_key()} : incomplete();
  const std::uint8_t last = byte_at(bytes, 3);
  if (last >= 'A' && last <= 'E') {
    return Decoded{Outcome::key, 4, function_key(last - 'A' + 1, {})};
  }
  return Decoded{Outcome::key, is_final(last) ? 4u : 3u, other_key()};
}

// A control sequence (ESC [) or a single shift (ESC O): parameters,
// intermediates and a final byte.
KeyDecoder::Decoded KeyDecoder::decode_sequence(std::string_view bytes, bool complete) const {
  const std::uint8_t second = byte_at(bytes, 1);
  const bool csi = second == '[';
  if (bytes.size() == 2) {
    if (!complete) return incomplete();
    return Decoded{Outcome::key, 2, alt_key(second)};
  }
  std::size_t end = 2;
  if (csi) {
    while (end < bytes.size() && is_parameter(byte_at(bytes, end))) ++end;
  } else {
    while (end < bytes.size() && (is_digit(byte_at(bytes, end)) || bytes[end] == ';')) ++end;
  }
  const std::size_t parameters_end = end;
  // "$" ends rxvt's Shift forms although it is an intermediate byte.
  if (csi) {
    while (end < bytes.size() && is_intermediate(byte_at(bytes, end)) && bytes[end] != '$') ++end;
  }
  if (end == bytes.size()) {
    if (end >= longest_sequence) return Decoded{Outcome::overlong, end, other_key()};
    if (!complete) return incomplete();
    if (end == 2) return Decoded{Outcome::key, 2, alt_key(second)};
    return Decoded{Outcome::overlong, end, other_key()};
  }
  const std::uint8_t final_byte = byte_at(bytes, end);
  if (!is_final(final_byte) && final_byte != '$') {
    // Broken off by a byte that belongs to no sequence; that byte is a key
    // of its own.
    if (end == 2) return Decoded{Outcome::key, 2, alt_key(second)};
    return Decoded{Outcome::key, end, other_key()};
  }
  const std::string_view parameters = bytes.substr(2, parameters_end - 2);
  if (!csi) return Decoded{Outcome::key, end + 1, ss3_key(parameters, final_byte)};
  const auto key = csi_key(parse_parameters(parameters), end != parameters_end, final_byte);
  if (!key) return Decoded{Outcome::swallowed, end + 1, {}};
  return Decoded{Outcome::key, end + 1, *key};
}

// Esc before a sequence: Alt with that key. Esc twice is Esc, and the second
// one starts afresh.
KeyDecoder::Decoded KeyDecoder::decode_alt_sequence(std::string_view bytes, bool complete) const {
  if (bytes.size() == 2) return complete ? escape_key() : incomplete();
  if (bytes[2] != '[' && bytes[2] != 'O') return escape_key();
  const Decoded inner = decode(bytes.substr(1), complete);
  if (inner.outcome == Outcome::incomplete) return inner;
  return Decoded{inner.outcome, inner.length + 1, with_alt(inner.key)};
}

// Esc before a character: Alt with that key.
KeyDecoder::Decoded KeyDecoder::decode_alt_key(std::string_view bytes, bool complete) const {
  const std::uint8_t second = byte_at(bytes, 1);
  // Ctrl+C after Esc stays the break key.
  if (second == ctrl('C')) return escape_key();
  if (second == erase_character_) return Decoded{Outcome::key, 2, other_key()};  // Alt+Backspace
  if (second >= 0x80) {
    const Utf8 utf8 = decode_utf8(bytes.substr(1), complete);
    if (utf8.incomplete) return incomplete();
    return Decoded{Outcome::key, 1 + utf8.length, other_key()};
  }
  return Decoded{Outcome::key, 2, alt_key(second)};
}

}  // namespace vortano::platform
