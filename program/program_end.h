// Every way the program ends: the error report, the break, the normal end,
// the start-up failures and the fatal stops, each through the termination
// sequence.
#pragma once

#include <cstdint>
#include <functional>

#include "console/console.h"
#include "platform/keyboard.h"
#include "platform/os_services.h"

namespace vortano {

// The exit status of a fatal stop, the floating-point self-test failed
// among them.
inline constexpr int fatal_stop_status = 255;

struct ProgramContext {
  Console& console;
  platform::Keyboard& keyboard;
  platform::OsServices& os;
};

// The start-up steps: records whether the standard streams are the console
// and switches break checking off.
void run_start_up_steps(ProgramContext& context);

// Runs the program body, then reports whatever ended it and runs the
// termination sequence. Returns the exit status. A body that returns is the
// normal end; a failed allocation ends as the start-up failure "Memoria
// esaurita". A write to standard output that fails ends the run there, the
// screen and the keyboard terminal put back: a reader that went away ends
// it as it ends a filter (by SIGPIPE, or status 141 where there is no such
// signal); any other failure is told in one line on standard error, exit
// status 1.
int run_program(ProgramContext& context, const std::function<void()>& body);

// For the program entry, before the console is prepared: the report of a
// start-up failure (a number of the start-up class) and its end, exit
// status 0; and the fatal stop of that number of the stop class, exit
// status 255. Both write straight to standard output, and end as above when
// that fails.
int report_start_up_failure(platform::OsServices& os, std::uint8_t number);
int fatal_stop(platform::OsServices& os, std::uint8_t number);

}  // namespace vortano
