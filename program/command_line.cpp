#include "program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "program/output_failure_message.h"
#include "program/version.h"

namespace vortano {
namespace {

constexpr std::string_view usage_text =
    "Usage: vortano [--help | --version]\n"
    "\n"
    "Computes the main figures of a copper magnetic loop antenna in the terminal:\n"
    "type the conductor's length (m) and diameter (mm), the frequency (MHz), the\n"
    "power (W) and the loop's shape (1 circle, 2 octagon, 3 square), and read the\n"
    "radiation and loss resistance, efficiency, inductance, reactance, Q,\n"
    "bandwidth, capacitor voltage (RMS) and tuning capacitance. Every answer, s\n"
    "or n to the question for another frequency too, ends with Enter. With\n"
    "standard input redirected the answers are read as lines, and with standard\n"
    "output redirected the screens are written as code page 437 text with CR LF\n"
    "line ends:\n"
    "\n"
    "  printf '3\\n22\\n14.2\\n100\\n1\\nn\\n' | vortano > results.txt\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Any other argument is ignored. See vortano(1).\n";

}  // namespace

std::optional<std::string> command_line_answer(std::span<const char* const> arguments) {
  for (const char* argument : arguments) {
    const std::string_view word = argument;
    if (word == "--help") return std::string(usage_text);
    if (word == "--version") return std::string("vortano ").append(program_version).append("\n");
  }
  return std::nullopt;
}

std::optional<int> answer_command_line(int argc, const char* const argv[]) {
  const std::span<const char* const> arguments(argv, static_cast<std::size_t>(argc));
  const auto answer = command_line_answer(arguments.empty() ? arguments : arguments.subspan(1));
  if (!answer) return std::nullopt;
  // A failed write (a full disk, a closed descriptor) must not look like
  // an answer given.
  const bool written = std::fwrite(answer->data(), 1, answer->size(), stdout) == answer->size();
  if (std::fflush(stdout) != 0 || !written) {
    std::fputs(output_failure_message(std::strerror(errno)).c_str(), stderr);
    return 1;
  }
  return 0;
}

}  // namespace vortano
