// What the conversion of one item of a typed line gives.
#pragma once

#include <cstddef>
#include <optional>

namespace vortano {

template <typename Value>
struct ScannedItem {
  Value value;
  // The position of the delimiter: just after the item and the blanks that
  // follow it; the line's length at the end of the line.
  std::size_t next = 0;
  // The character at `next`; nothing at the end of the line, which is a
  // delimiter of its own.
  std::optional<char> delimiter;
};

}  // namespace vortano
