// Keys typed while the program starts: bytes that the start-up read from the
// keyboard terminal before the keyboard did (the cursor-position query reads
// everything up to its answer), kept for the keyboard in their order, as a
// PC's keyboard buffer keeps what is typed before the program asks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vortano::platform {

class TypedAhead {
 public:
  struct Piece {
    std::string bytes;
    // The terminal sent something else right after these bytes (its answer
    // to the query), so no key they begin goes on past them: an Esc at
    // their end is the key Esc, however soon the next byte came.
    bool finished = false;
  };

  void keep(std::string_view bytes, bool finished = false) {
    if (!bytes.empty()) pieces_.push_back(Piece{std::string(bytes), finished});
  }
  std::vector<Piece> take() { return std::exchange(pieces_, {}); }
  bool empty() const { return pieces_.empty(); }

 private:
  std::vector<Piece> pieces_;
};

}  // namespace vortano::platform
