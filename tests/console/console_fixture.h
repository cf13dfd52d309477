// The real console on the in-memory display, fed from a script of
// keystrokes, with a record of what the display showed at every wait for a
// key.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "platform/control_codes.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_keyboard.h"
#include "tests/support/memory_os.h"

namespace vortano::testing {

using platform::CursorShape;
using platform::Key;
using platform::KeyId;

inline Key key(KeyId id, std::uint8_t number = 0) {
  return Key::of(id, number);
}
inline Key ctrl(char letter) {
  return Key::of_character(platform::ctrl(letter));
}

// One step of a script: characters typed, a key pressed, or the moment at
// which the editor catches up with the typist.
struct Step {
  enum class Kind { characters, key, pause };
  Step(const char* characters) : kind(Kind::characters), characters(characters) {}
  Step(std::string_view characters) : kind(Kind::characters), characters(characters) {}
  Step(const std::string& characters) : kind(Kind::characters), characters(characters) {}
  Step(Key key) : kind(Kind::key), key(key) {}
  static Step pause() { return Step(Kind::pause); }

  Kind kind;
  std::string characters;
  Key key;

 private:
  explicit Step(Kind kind) : kind(kind) {}
};

using Script = std::vector<Step>;

// What the display showed while the editor waited for a key.
struct Wait {
  CursorShape shape;
  int row;
  int column;
  friend bool operator==(const Wait&, const Wait&) = default;
};

inline void PrintTo(const Wait& wait, std::ostream* os) {
  *os << "shape " << static_cast<int>(wait.shape) << " at " << wait.row << "," << wait.column;
}

class ObservedKeyboard final : public platform::Keyboard {
 public:
  ObservedKeyboard(platform::MemoryKeyboard& keys, const platform::MemoryDisplay& display)
      : keys_(keys), display_(display) {}

  bool key_waiting() override { return keys_.key_waiting(); }
  platform::KeyWait wait_key() override {
    waits.push_back({display_.cursor_shape(), display_.cursor_row(), display_.cursor_column()});
    updates_before_wait.push_back(display_.updates());
    return keys_.wait_key();
  }
  void discard_waiting() override { keys_.discard_waiting(); }

  std::vector<Wait> waits;
  std::vector<int> updates_before_wait;

 private:
  platform::MemoryKeyboard& keys_;
  const platform::MemoryDisplay& display_;
};

class ConsoleFixture : public ::testing::Test {
 protected:
  void redirect(bool input, bool output) { console.set_redirection(input, output); }

  void feed(const Script& script) {
    for (const Step& step : script) {
      switch (step.kind) {
        case Step::Kind::characters:
          keys.type(step.characters);
          break;
        case Step::Kind::key:
          keys.press(step.key);
          break;
        case Step::Kind::pause:
          keys.pause();
          break;
      }
    }
  }

  // A screen row without its trailing blanks.
  std::string row(int number) const {
    std::string text = display.row_text(number);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  int output_row() const { return console.state().cursor_row; }
  int output_column() const { return console.state().cursor_column; }

  platform::MemoryDisplay display;
  platform::MemoryOs os{true, true};
  Console console{display, os};
  platform::MemoryKeyboard keys;
  ObservedKeyboard keyboard{keys, display};
};

}  // namespace vortano::testing
