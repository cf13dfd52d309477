// The next keystroke of a keyboard, waiting through terminal events; nothing
// once the input has ended.
#pragma once

#include <optional>

#include "platform/keyboard.h"

namespace vortano::platform {

inline std::optional<Key> next_key(Keyboard& keyboard) {
  for (;;) {
    const KeyWait wait = keyboard.wait_key();
    if (wait.end == KeyWait::End::key) return wait.key;
    if (wait.end == KeyWait::End::input_ended) return std::nullopt;
  }
}

}  // namespace vortano::platform
