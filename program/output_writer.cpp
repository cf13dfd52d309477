/*
 * Gathers output in one buffer and hands it to a sink, by default standard output. The first
 * failure is kept and stops all later writes, and finish_output makes the last flush and turns the
 * outcome into an exit status.
 */
#include "program/output_writer.h"

#include <cstdio>
#include <utility>

#include "platform/host.h"
#include "platform/standard_streams.h"
#include "program/output_failure_message.h"

namespace vortano {

namespace {

constexpr int standard_output = 1;

// The reason is the host's own, as the interactive program's is.
std::optional<platform::OutputFailure> write_standard_output(std::string_view bytes) {
  const platform::BlockingWrite& write = platform::blocking_write();
  if (write.write_all(standard_output, bytes)) return std::nullopt;
  return write.last_failure();
}

}  // namespace

OutputWriter::OutputWriter() : OutputWriter(write_standard_output) {}

OutputWriter::OutputWriter(Sink sink) : sink_(std::move(sink)) {
  buffer_.reserve(capacity);
}

bool OutputWriter::flush() {
  if (!failure_ && !buffer_.empty()) failure_ = sink_(buffer_);
  // Emptied after a failure too, so bytes that can no longer be written do not pile up.
  buffer_.clear();
  return !failure_;
}

int finish_output(OutputWriter& output) {
  if (output.flush()) return 0;
  // flush returns false only with a failure recorded, so there is one to read here.
  const platform::OutputFailure& failure = *output.failure();
  if (failure.reader_gone && platform::reader_gone_ends_quietly()) return broken_pipe_status;
  std::fputs(output_failure_message(failure.reason).c_str(), stderr);
  return failed_output_status;
}

}  // namespace vortano
