// Standard output through one buffer, for the command line's answers and
// the sweep: the bytes as they are (LF line ends on every system), and the
// first failed write remembered for the exit status.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output_failure.h"

namespace vortano {

class OutputWriter {
 public:
  // Writes all the bytes; returns nothing, or why the write failed.
  using Sink = std::function<std::optional<platform::OutputFailure>(std::string_view)>;

  // Standard output.
  OutputWriter();
  explicit OutputWriter(Sink sink);
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Throws the failure when the write it makes fails: nothing after it
  // can reach the output.
  void write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= capacity && !flush()) throw *failure_;
  }
  // Writes what is held; false once any write failed.
  bool flush();
  // Why the write failed, once one has.
  const std::optional<platform::OutputFailure>& failure() const { return failure_; }

 private:
  static constexpr std::size_t capacity = 1 << 16;
  Sink sink_;
  std::string buffer_;
  std::optional<platform::OutputFailure> failure_;
};

// Writes the whole answer and returns the exit status: 0; after a failed
// write, 1 and "vortano: cannot write to standard output: ..." on standard
// error, or for a reader that went away, where no SIGPIPE has ended the
// program, a quiet 141.
int finish_output(OutputWriter& output);

}  // namespace vortano
