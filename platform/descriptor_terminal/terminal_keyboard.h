// The keyboard of a terminal in raw mode: the bytes it sends, decoded into
// keystrokes. Raw mode is entered by the operating-system services and
// reclaimed, after a stop, through the terminal session.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/descriptor_terminal/typed_ahead.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/terminal_events.h"
#include "platform/terminal_session.h"

namespace vortano::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  // A lone Esc is the key Esc once nothing has followed it for this long.
  static constexpr std::chrono::milliseconds default_escape_timeout{50};

  // Reads the keys from the session's terminal; the events wake its waits.
  // key_strings are those of the terminal type's terminfo entry; what
  // typed_ahead holds is read before the terminal.
  TerminalKeyboard(TerminalSession& terminal, const TerminalEvents& events,
                   std::uint8_t erase_character, std::vector<KeyString> key_strings,
                   std::chrono::milliseconds escape_timeout = default_escape_timeout,
                   TypedAhead* typed_ahead = nullptr);

  bool key_waiting() override;
  KeyWait wait_key() override;
  void discard_waiting() override;

 private:
  using Clock = std::chrono::steady_clock;

  std::optional<Key> take();
  bool readable_now();
  bool read_some();
  void feed(std::string bytes);
  void feed_typed_ahead();
  void end_input();
  Clock::duration time_to_expiry() const;

  TerminalSession& terminal_;
  int fd_;
  TypedAhead* typed_ahead_;
  KeyDecoder decoder_;
  std::chrono::milliseconds escape_timeout_;
  std::optional<Key> ahead_;  // decoded by key_waiting(), not yet taken
  Clock::time_point last_arrival_{};
  bool ended_ = false;
  bool emptied_ = false;  // the wait's read took all the queue held
  bool in_background_ = false;
  TerminalEventWatch events_;
};

}  // namespace vortano::platform
