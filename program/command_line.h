// The command line: `--help` and `--version` are answered on standard output
// before anything else happens, so the terminal is never touched; every
// other argument is ignored: the program takes no arguments.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace vortano {

// The text that answers the arguments (the program's name left out): the
// usage text or the version for the first `--help` or `--version`, nothing
// when the program is to run.
std::optional<std::string> command_line_answer(std::span<const char* const> arguments);

// For the program entry: writes the answer, if any, to standard output and
// returns the exit status (0, or 1 when the answer could not be written);
// nothing when the program is to run.
std::optional<int> answer_command_line(int argc, const char* const argv[]);

}  // namespace vortano
