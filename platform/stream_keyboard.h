// A redirected standard input taken as typed characters: nothing is decoded.
// Carriage return ends an entry, and so does a line feed that does not
// directly follow a carriage return, so that Unix (LF) and DOS (CR LF) text
// both work.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "platform/keyboard.h"
#include "platform/terminal_events.h"

namespace vortano::platform {

class StreamKeyboard final : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}

  bool key_waiting() override;
  KeyWait wait_key() override;
  // A stream holds no keystrokes typed ahead: nothing is discarded.
  void discard_waiting() override {}

 private:
  void skip_dropped_bytes();
  // The reads, the host's own (stream_reads.cpp): whether a read would not
  // wait; one read into the empty buffer, false when a terminal event woke
  // the wait before any byte came.
  bool readable_now();
  bool fill();

  int fd_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool after_carriage_return_ = false;
  bool ended_ = false;
  TerminalEventWatch events_;
};

}  // namespace vortano::platform
