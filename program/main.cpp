// The program entry (program_main.h).
#include "program/program_main.h"

int main(int argc, char* argv[]) {
  return vortano::program_main(argc, argv, vortano::FloatSelfTest::run);
}
