// Every way the program ends: the error report, the break, the normal end,
// the start-up failures and the fatal stops, each through the termination
// sequence.
#pragma once

#include <functional>

#include "console/console.h"
#include "platform/keyboard.h"
#include "platform/os_services.h"

namespace vortano {

struct ProgramContext {
  Console& console;
  platform::Keyboard& keyboard;
  platform::OsServices& os;
};

// The start-up steps: records whether the standard streams are the console
// and switches break checking off.
void run_start_up_steps(ProgramContext& context);

// Runs the program body, then reports whatever ended it and runs the
// termination sequence. Returns the exit status.
int run_program(ProgramContext& context, const std::function<void()>& body);

}  // namespace vortano
