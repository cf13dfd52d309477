// Feeds arbitrary terminal input to the key decoder, in pieces and with the
// Esc wait running out at arbitrary points: it must never crash, keep bytes
// forever or produce a keystroke outside its range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

using vortano::platform::Key;
using vortano::platform::KeyDecoder;
using vortano::platform::KeyId;

namespace {

void check(const Key& key) {
  bool valid = true;
  switch (key.id) {
    case KeyId::character:
      valid = key.character != 0 && key.number == 0;
      break;
    case KeyId::function:
    case KeyId::shift_function:
    case KeyId::ctrl_function:
    case KeyId::alt_function:
      valid = key.number >= 1 && key.number <= 12;
      break;
    case KeyId::alt_letter:
      valid = (key.number >= 'a' && key.number <= 'z') || (key.number >= 'A' && key.number <= 'Z');
      break;
    case KeyId::alt_digit:
      valid = key.number >= '0' && key.number <= '9';
      break;
    case KeyId::alt_minus:
      valid = key.number == '-';
      break;
    case KeyId::alt_equals:
      valid = key.number == '=';
      break;
    default:
      valid = key.number == 0 && key.character == 0;
      break;
  }
  if (!valid) std::abort();
}

void drain(KeyDecoder& decoder) {
  while (auto key = decoder.next()) check(*key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the erase character; each later piece starts with
  // a byte giving its length and whether the wait runs out after it.
  KeyDecoder decoder(
      data[0], {{"\x1b[M", Key::of(KeyId::function, 1)}, {"\x1b\t", Key::of(KeyId::shift_tab)}});
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>(control & 0x3f, size - at);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), length));
    at += length;
    drain(decoder);
    if (control & 0x40) {
      decoder.expire_pending();
      drain(decoder);
    }
    if ((control & 0xc0) == 0xc0 && (control & 1)) decoder.clear();
  }
  decoder.expire_pending();
  drain(decoder);
  if (decoder.pending()) {
    // Only an overlong sequence may still be dropping its rest.
    decoder.expire_pending();
    drain(decoder);
    if (decoder.pending()) std::abort();
  }
  return 0;
}
