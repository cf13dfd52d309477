// The program for counting instructions under valgrind, which computes x87
// operations with 53-bit significands: without the floating-point
// self-test, which would stop the run.
#include "program/program_main.h"

int main(int argc, char* argv[]) {
  return vortano::program_main(argc, argv, vortano::FloatSelfTest::skipped);
}
