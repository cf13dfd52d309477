// What ends the program when an exception escapes where none may (a
// destructor, a noexcept function): the end of a crash.
#pragma once

namespace vortano {

// Installs the program's terminate handler. It aborts at once, as a crash
// ends: the host's handler of the abort puts the terminal back, and nothing
// is written. The C++ run-time's own handler would write the exception's
// type by its C++ name, which the program never shows, and links a
// demangler for it.
void install_terminate_handler();

}  // namespace vortano
