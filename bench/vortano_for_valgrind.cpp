// The program for counting instructions under valgrind: the start order of
// main.cpp without the floating-point self-test, since valgrind computes x87
// operations with 53-bit significands and the test would stop the run. The
// figures come out a little different; the work done is the same.
#include "calculator/loop_calculator.h"
#include "console/console.h"
#include "console/line_input.h"
#include "platform/host.h"
#include "runtime/float_environment.h"
#include "runtime/program_end.h"

int main() {
  using namespace vortano;
  platform::Host host = platform::open_host();
  init_float_environment();
  Console console(*host.display, *host.os);
  LineInput input(console, *host.keyboard);
  ProgramContext context{console, *host.keyboard, *host.os};
  run_start_up_steps(context);
  console.prepare_console();
  return run_program(context, [&] { run_calculator(console, input); });
}
