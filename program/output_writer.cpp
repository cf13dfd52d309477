#include "program/output_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/host.h"
#include "program/output_failure_message.h"

namespace vortano {

namespace {

constexpr int standard_output = 1;

int write_standard_output(std::string_view bytes) {
  errno = 0;
  if (platform::blocking_write().write_all(standard_output, bytes)) return 0;
  // A system whose writes set no errno still gets a reason.
  return errno != 0 ? errno : EIO;
}

}  // namespace

OutputWriter::OutputWriter() : OutputWriter(write_standard_output) {}

OutputWriter::OutputWriter(Sink sink) : sink_(std::move(sink)) {
  buffer_.reserve(capacity);
}

bool OutputWriter::flush() {
  if (error_number_ == 0 && !buffer_.empty()) error_number_ = sink_(buffer_);
  buffer_.clear();
  return error_number_ == 0;
}

int finish_output(OutputWriter& output) {
  if (output.flush()) return 0;
  std::fputs(output_failure_message(std::strerror(output.error_number())).c_str(), stderr);
  return failed_output_status;
}

}  // namespace vortano
