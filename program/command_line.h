// The command line: `--help`, `--version` and the sweep are answered on
// standard output before anything else happens, so the terminal is never
// touched; anything else on the command line is an error (exit status 2);
// no arguments at all run the calculator.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "program/output_writer.h"
#include "program/sweep_options.h"

namespace vortano {

struct CommandLine {
  enum class Action { run, help, version, sweep, error };
  Action action = Action::run;
  // For an error: what is wrong, one line without the program's name.
  std::string error;
  // For the sweep: every option checked.
  SweepRequest sweep;
};

// What the arguments (the program's name left out) ask for.
CommandLine parse_command_line(std::span<const char* const> arguments);

// For the program entry: answers the command line on standard output and
// returns the exit status (0; 1 when the answer could not be written; 2 for
// a bad command line, with nothing on standard output); nothing when the
// program is to run.
std::optional<int> answer_command_line(int argc, const char* const argv[]);
// The same for the arguments (the program's name left out), the answer
// written to output.
std::optional<int> answer_command_line(std::span<const char* const> arguments,
                                       OutputWriter& output);

}  // namespace vortano
