// How a stream keyboard reads its redirected input: the host's own reads of
// a file, a pipe or a device, which the host hands the keyboard.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace vortano::platform {

class StreamReads {
 public:
  virtual ~StreamReads() = default;

  // Whether a read would not wait.
  virtual bool readable_now() = 0;

  // One read into `into`, which waits until the stream has bytes or ends:
  // the count read, 0 at the stream's end (a failed read ends it too), or
  // nothing when a terminal event woke the wait before any byte came.
  virtual std::optional<std::size_t> read(std::span<char> into) = 0;
};

}  // namespace vortano::platform
