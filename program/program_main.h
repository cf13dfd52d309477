// The whole program, from its arguments to its exit status: --help and
// --version, the start-up checks, the floating-point environment, the
// start-up steps of the program end, the console, then the calculator.
#pragma once

namespace vortano {

// The check at the start that the floating-point unit computes in extended
// precision, which stops the program where it does not. Skipped only by the
// build that counts instructions under valgrind (bench/), whose x87 steps
// have 53-bit significands; the work done is the same.
enum class FloatSelfTest { run, skipped };

int program_main(int argc, char* argv[], FloatSelfTest self_test);

}  // namespace vortano
