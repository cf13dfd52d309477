// The keyboard of a terminal in raw mode: the bytes it sends, decoded into
// keystrokes. Raw mode itself is set by the operating-system services.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/terminal_events.h"

namespace vortano::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  // A lone Esc is the key Esc once nothing has followed it for this long.
  static constexpr std::chrono::milliseconds default_escape_timeout{50};

  // key_strings are those of the terminal type's terminfo entry.
  TerminalKeyboard(int fd, std::uint8_t erase_character, std::vector<KeyString> key_strings,
                   std::chrono::milliseconds escape_timeout = default_escape_timeout);

  bool key_waiting() override;
  KeyWait wait_key() override;
  void discard_waiting() override;

 private:
  using Clock = std::chrono::steady_clock;

  std::optional<Key> take();
  bool readable_now();
  void read_some();
  void end_input();
  Clock::duration time_to_expiry() const;

  int fd_;
  KeyDecoder decoder_;
  std::chrono::milliseconds escape_timeout_;
  std::optional<Key> ahead_;  // decoded by key_waiting(), not yet taken
  Clock::time_point last_arrival_{};
  bool ended_ = false;
  TerminalEventWatch events_;
};

}  // namespace vortano::platform
