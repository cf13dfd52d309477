#include "program/program_end.h"

#include <new>
#include <string_view>

#include "platform/output_failure.h"
#include "program/output_failure_message.h"
#include "runtime/error_report.h"
#include "runtime/float_environment.h"
#include "runtime/message_table.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

bool both_streams_are_the_console(const Console& console) {
  return !console.console_input_redirected() && !console.console_output_redirected();
}

void show_return_prompt(ProgramContext& context) {
  Console& console = context.console;
  console.write_system_output(line_break);
  console.write_system_output(message_text(MessageClass::text, text_message::return_prompt));
  console.show_output_now();
  context.os.pause();
  // Keys typed before or during the pause must not end the wait.
  context.keyboard.discard_waiting();
  // The end of the input ends the wait as a key does.
  (void)wait_for_key(console, context.keyboard);
  console.write_system_output(line_break);
}

int run_termination_sequence(ProgramContext& context, std::uint16_t error_code) {
  Console& console = context.console;
  if (error_code < no_location_from) {
    if (error_code != 0 && both_streams_are_the_console(console)) show_return_prompt(context);
    if (console.state().console_active) console.restore_console();
  }
  console.show_output_now();
  context.os.restore_break_checking();
  return 0;
}

// The body, the report of what ended it, and the termination sequence.
int run_and_end(ProgramContext& context, const std::function<void()>& body) {
  std::uint16_t error_code = 0;
  CodeLocation location;
  bool report = false;
  bool interrupted = false;
  try {
    body();
  } catch (const RunError& error) {
    error_code = error.code();
    location = error.location();
    report = true;
    init_float_environment();
  } catch (const BreakRequest&) {
    interrupted = true;
  } catch (const std::bad_alloc&) {
    error_code = start_up_code(start_up_message::out_of_memory);
    report = true;
  }

  if (report) {
    context.console.write_system_output(error_report(error_code, location));
  } else if (interrupted) {
    context.keyboard.discard_waiting();
    error_code = break_code;
    context.console.write_system_output(
        message_text(MessageClass::text, text_message::interruption));
  }
  return run_termination_sequence(context, error_code);
}

// A reader that went away ends the program at once, as it ends a filter;
// any other failure is told on standard error. Standard output takes
// nothing more, so the leaving cannot fail again. leave puts back what the
// program changed of the screen and the keyboard.
template <typename Leave>
int end_after_output_failure(platform::OsServices& os, const platform::OutputFailure& failure,
                             Leave leave) {
  const bool quiet = failure.reader_gone && os.end_by_broken_pipe();
  leave();
  if (quiet) return broken_pipe_status;
  os.write_stderr(output_failure_message(failure.reason));
  return failed_output_status;
}

// Writes a report straight to standard output, before the console is
// prepared, and ends with status.
int report_and_end(platform::OsServices& os, std::string_view report, int status) {
  try {
    os.write_stdout(report);
    os.flush_stdout();
  } catch (const platform::OutputFailure& failure) {
    return end_after_output_failure(os, failure, [&] { os.restore_break_checking(); });
  }
  os.restore_break_checking();
  return status;
}

}  // namespace

void run_start_up_steps(ProgramContext& context) {
  context.console.set_redirection(!context.os.stdin_is_console(), !context.os.stdout_is_console());
  context.os.save_and_disable_break_checking();
}

int run_program(ProgramContext& context, const std::function<void()>& body) {
  try {
    return run_and_end(context, body);
  } catch (const platform::OutputFailure& failure) {
    // The termination sequence of a normal end: the screen and the keyboard
    // terminal as the program found them.
    return end_after_output_failure(context.os, failure,
                                    [&] { run_termination_sequence(context, 0); });
  }
}

int report_start_up_failure(platform::OsServices& os, std::uint8_t number) {
  return report_and_end(os, error_report(start_up_code(number), CodeLocation{}), 0);
}

int fatal_stop(platform::OsServices& os, std::uint8_t number) {
  return report_and_end(os, fatal_stop_report(number), fatal_stop_status);
}

}  // namespace vortano
