// Standard output through one buffer, for the command line's answers and
// the sweep: the bytes as they are (LF line ends on every system), and the
// first failed write remembered for the exit status.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vortano {

class OutputWriter {
 public:
  // Writes all the bytes; returns 0, or the system's error number of the
  // write that failed.
  using Sink = std::function<int(std::string_view)>;

  // Standard output.
  OutputWriter();
  explicit OutputWriter(Sink sink);
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  void write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= capacity) flush();
  }
  // Writes what is held; false once any write failed.
  bool flush();
  // The system's error of the failed write.
  int error_number() const { return error_number_; }

 private:
  static constexpr std::size_t capacity = 1 << 16;
  Sink sink_;
  std::string buffer_;
  int error_number_ = 0;
};

// Writes the whole answer and returns the exit status: 0, or 1 after
// "vortano: cannot write to standard output: ..." on standard error.
int finish_output(OutputWriter& output);

}  // namespace vortano
