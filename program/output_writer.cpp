#include "program/output_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/write_all.h"

namespace vortano {

namespace {
constexpr int standard_output = 1;
}  // namespace

bool OutputWriter::flush() {
  if (!failed_ && !buffer_.empty()) {
    errno = 0;
    if (!platform::write_all(standard_output, buffer_)) {
      failed_ = true;
      // A system whose writes set no errno still gets a reason.
      error_number_ = errno != 0 ? errno : EIO;
    }
  }
  buffer_.clear();
  return !failed_;
}

int finish_output(OutputWriter& output) {
  if (output.flush()) return 0;
  std::fprintf(stderr, "vortano: cannot write to standard output: %s\n",
               std::strerror(output.error_number()));
  return 1;
}

}  // namespace vortano
