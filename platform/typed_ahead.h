// Keys typed while the program starts: bytes that the start-up read from the
// keyboard terminal before the keyboard did (the cursor-position query reads
// everything up to its answer), kept for the keyboard in their order, as a
// PC's keyboard buffer keeps what is typed before the program asks.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace vortano::platform {

class TypedAhead {
 public:
  void keep(std::string_view bytes) { bytes_.append(bytes); }
  std::string take() { return std::exchange(bytes_, {}); }
  bool empty() const { return bytes_.empty(); }

 private:
  std::string bytes_;
};

}  // namespace vortano::platform
