/*
 * Makes std::terminate end in std::abort, which skips atexit functions.
 */
#include "program/terminate_handler.h"

#include <cstdlib>
#include <exception>

namespace vortano {

namespace {

// A terminate handler must not return.
[[noreturn]] void end_as_a_crash() {
  std::abort();
}

}  // namespace

void install_terminate_handler() {
  std::set_terminate(end_as_a_crash);
}

}  // namespace vortano
