#include "tests/support/memory_keyboard.h"

#include <algorithm>

namespace vortano::platform {

void MemoryKeyboard::type(std::string_view characters) {
  for (char c : characters) press(Key::of_character(static_cast<std::uint8_t>(c)));
}

bool MemoryKeyboard::key_waiting() {
  return !script_.empty() && !script_.front().pause;
}

KeyWait MemoryKeyboard::wait_key() {
  while (!script_.empty() && script_.front().pause) script_.pop_front();
  if (script_.empty()) return KeyWait{};
  const Key key = script_.front().key;
  script_.pop_front();
  return KeyWait::of(key);
}

// Keys typed so far are those before the next pause; later ones are typed
// after the program has discarded.
void MemoryKeyboard::discard_waiting() {
  ++discards_;
  while (!script_.empty() && !script_.front().pause) script_.pop_front();
}

std::size_t MemoryKeyboard::remaining() const {
  return static_cast<std::size_t>(
      std::count_if(script_.begin(), script_.end(), [](const Entry& e) { return !e.pause; }));
}

}  // namespace vortano::platform
