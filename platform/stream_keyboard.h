// A redirected standard input taken as typed characters: nothing is decoded.
// Carriage return ends an entry, and so does a line feed that does not
// directly follow a carriage return, so that Unix (LF) and DOS (CR LF) text
// both work. A UTF-8 byte-order mark at the very start, as editors on
// Windows write one, is no typed key; anywhere else its bytes are.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/keyboard.h"
#include "platform/stream_reads.h"

namespace vortano::platform {

class StreamKeyboard final : public Keyboard {
 public:
  explicit StreamKeyboard(std::unique_ptr<StreamReads> reads) : reads_(std::move(reads)) {}

  bool key_waiting() override;
  KeyWait wait_key() override;
  // A stream holds no keystrokes typed ahead: nothing is discarded.
  void discard_waiting() override {}
  std::string_view held_characters() override;
  void take_held(std::size_t count) override;

 private:
  void skip_dropped_bytes();
  // Whether the stream's first bytes may still be a byte-order mark that
  // has not come whole; skips one that has.
  bool start_undecided();
  // One read after what the buffer holds (a byte-order mark's first bytes
  // at most), false when a terminal event woke the wait before any byte
  // came.
  bool read_more();

  std::unique_ptr<StreamReads> reads_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool after_carriage_return_ = false;
  bool at_start_ = true;
  bool ended_ = false;
};

}  // namespace vortano::platform
