// A keyboard fed from a script of keystrokes, for tests. When the script is
// used up the input has ended.
#pragma once

#include <deque>
#include <string_view>

#include "platform/keyboard.h"

namespace vortano::platform {

class MemoryKeyboard final : public Keyboard {
 public:
  MemoryKeyboard() = default;

  void type(std::string_view characters);
  void press(Key key) { script_.push_back(Entry{key, false}); }
  // Until the next keystroke is read, key_waiting() reports none waiting:
  // the moment at which the editor catches up with the typist.
  void pause() { script_.push_back(Entry{Key{}, true}); }

  bool key_waiting() override;
  KeyWait wait_key() override;
  void discard_waiting() override;

  int discards() const { return discards_; }
  std::size_t remaining() const;

 private:
  struct Entry {
    Key key;
    bool pause;
  };
  void drop_leading_pause_if_waiting();

  std::deque<Entry> script_;
  int discards_ = 0;
};

}  // namespace vortano::platform
