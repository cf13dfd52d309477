#include "program/program_main.h"

#include <new>
#include <optional>

#include "calculator/loop_calculator.h"
#include "console/console.h"
#include "console/line_input.h"
#include "platform/host.h"
#include "platform/standard_streams.h"
#include "platform/stream_os.h"
#include "program/command_line.h"
#include "program/program_end.h"
#include "program/terminate_handler.h"
#include "runtime/error_report.h"
#include "runtime/float_environment.h"

namespace vortano {

int program_main(int argc, char* argv[], FloatSelfTest self_test) {
  install_terminate_handler();
  // Before anything is written, so that every way in ends a failed write
  // the same way.
  platform::prepare_standard_streams();
  // Answered before the host is opened: neither the terminal's mode nor its
  // screen changes.
  if (const auto status = answer_command_line(argc, argv)) return *status;
  std::optional<platform::Host> opened;
  try {
    opened.emplace(platform::open_host());
  } catch (const std::bad_alloc&) {
    // No host to ask: the streams as redirected ones.
    platform::StreamOs os(platform::blocking_write());
    return report_start_up_failure(os, start_up_message::out_of_memory);
  }
  platform::Host& host = *opened;
  init_float_environment();
  if (self_test == FloatSelfTest::run && !float_environment_self_test()) {
    return fatal_stop(*host.os, stop_message::float_support_missing);
  }

  Console console(*host.display, *host.os);
  LineInput input(console, *host.keyboard);
  ProgramContext context{console, *host.keyboard, *host.os};
  run_start_up_steps(context);
  console.prepare_console();
  return run_program(context, [&] { run_calculator(console, input); });
}

}  // namespace vortano
