// The keyboard of the Windows console: its key records, read with
// ReadConsoleInputW, and the break keys the console handler notes. A resize
// record wakes the wait, so that the display is drawn again.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/keyboard.h"
#include "platform/windows/console_events.h"

namespace vortano::platform {

class ConsoleKeyboard final : public Keyboard {
 public:
  // input is the console's input handle; it stays open. Its resize records
  // are noted among the events.
  ConsoleKeyboard(HANDLE input, ConsoleEvents& events) : input_(input), events_(events) {}

  bool key_waiting() override;
  KeyWait wait_key() override;
  void discard_waiting() override;

 private:
  // One record read: its key, if it is a key, and a noted resize.
  std::optional<Key> read_record();
  // Whether a record waits in the console's input buffer.
  bool record_waiting();

  HANDLE input_;
  ConsoleEvents& events_;
  std::optional<Key> ahead_;  // read by key_waiting(), not yet taken
  Key repeated_{};            // a record's key with a repeat count
  unsigned repeats_left_ = 0;
  bool resized_ = false;
  bool ended_ = false;
};

}  // namespace vortano::platform
