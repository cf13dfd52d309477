/*
 * Turns the program's arguments into one action and carries it out. parse_command_line only reads:
 * it gives back the action with its error text or sweep request, and prints nothing.
 * answer_command_line then writes the answer and makes an exit status of it, or gives no status
 * when the arguments ask for nothing and the run is left to the caller. Errors go to standard
 * error, answers through the OutputWriter.
 */
#include "program/command_line.h"

#include <cstdio>
#include <variant>

#include "physics/loop_model.h"
#include "program/output_writer.h"
#include "program/program_end.h"
#include "program/quoted.h"
#include "program/sweep_output.h"
#include "program/version.h"
#include "runtime/float_environment.h"

namespace vortano {
namespace {

// Parsing does not read this text: an option that sweep_option_named learns, or a default that
// changes, has to be changed here too. The doubled backslashes print as \n, for the shell's printf
// to turn into line ends.
constexpr std::string_view usage =
    "Usage: vortano [-h | --help | --version]\n"
    "       vortano --sweep (--length M | --loop-diameter M | --side M)\n"
    "               --conductor MM [--power W] [--shape SHAPE]\n"
    "               [--from F --to F --step F | --frequencies F,... | --bands B,...]\n"
    "               [--capacitor MIN-MAX] [--capacitor-rating KV]\n"
    "               [--format text|csv|json] [--max-rows N]\n"
    "               [--model screen|physics | --engine nec2c] [--material M]\n"
    "               [--turns N [--turn-spacing MM]] [--capacitor-q Q]\n"
    "               [--extra-loss OHM]\n"
    "\n"
    "Computes the main figures of a copper magnetic loop antenna in the terminal:\n"
    "type the conductor's length (m) and diameter (mm), the frequency (MHz), the\n"
    "power (W) and the loop's shape (1 circle, 2 octagon, 3 square), and read the\n"
    "radiation and loss resistance, efficiency, inductance, reactance, Q,\n"
    "bandwidth, capacitor voltage and tuning capacitance. Every answer, s\n"
    "or n to the question for another frequency too, ends with Enter. With\n"
    "standard input redirected the answers are read as lines, and with standard\n"
    "output redirected the screens are written as code page 437 text with CR LF\n"
    "line ends:\n"
    "\n"
    "  printf '3\\n22\\n14.2\\n100\\n1\\nn\\n' | vortano > results.txt\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The sweep computes the same figures for one loop at many frequencies and\n"
    "writes a table to standard output, without touching the terminal:\n"
    "\n"
    "  --sweep              compute a sweep (the options below need it)\n"
    "  --length M           the conductor's length, metres\n"
    "  --loop-diameter M    or a circle's diameter: length = pi x M\n"
    "  --side M             or the side of an octagon (length = 8 x M) or of a\n"
    "                       square (4 x M), with --shape octagon or square\n"
    "  --conductor MM       the conductor's diameter, millimetres\n"
    "  --power W            the power, watts (100)\n"
    "  --shape SHAPE        circle, octagon or square, or 1, 2, 3 (circle)\n"
    "  --from F --to F --step F\n"
    "                       from F to F (included) in steps, MHz\n"
    "  --frequencies F,...  these frequencies, MHz\n"
    "  --bands B,...        the edges and centre of each band, or with --step\n"
    "                       its edges and the steps between them: any of\n"
    "                       160,80,40,30,20,17,15,12,10 (all of them)\n"
    "  --capacitor MIN-MAX  the capacitor to hand, pF: which rows and how much of\n"
    "                       each band it tunes\n"
    "  --capacitor-rating KV  its peak voltage rating: each row's margin\n"
    "  --format FORMAT      text (a table, a summary of each band or of the\n"
    "                       range and a tuning plan), csv or json (every figure\n"
    "                       of every row; JSON with the summaries and the plan)\n"
    "  --max-rows N         refuse a sweep of more than N rows (1000000), all of\n"
    "                       them counted first; N is at most 10000000\n"
    "  --model MODEL        which model gives the figures: screen (the screen's\n"
    "                       formulas and digits, resistances in hundredths of an\n"
    "                       ohm) or physics (each shape's own area, inductance\n"
    "                       and current, resistances in ohms)\n"
    "  --engine nec2c       the figures from NEC-2 itself, one nec2c run per row\n"
    "                       side by side (POSIX systems with nec2c installed)\n"
    "  The physics model and the engine also take:\n"
    "  --material M         copper, aluminium, brass, silver or a conductivity\n"
    "                       in S/m (copper)\n"
    "  --turns N            turns of the size given, 1 to 100 (1; the engine 1)\n"
    "  --turn-spacing MM    between the turns' centres (twice the conductor)\n"
    "  --capacitor-q Q      the tuning capacitor's Q: an ESR of X/Q (no loss)\n"
    "  --extra-loss OHM     joints and straps, in series (0)\n"
    "\n"
    "  vortano --sweep --length 3 --conductor 22 --bands 40,20\n"
    "\n"
    "Every number is read as the calculator reads it typed. A bad option is an\n"
    "error, exit status 2. See vortano(1).\n";

constexpr std::string_view try_help = "Try 'vortano --help' for more information.\n";

std::string version_text() {
  return std::string("vortano ").append(program_version).append("\n");
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
  CommandLine line;
  // The first error ends the parse, and wins over a help or version already seen: both '--bogus
  // --help' and '--help --bogus' are refused.
  const auto fail = [&line](std::string error) {
    line.action = CommandLine::Action::error;
    line.error = std::move(error);
    return line;
  };
  // Kept until the loop is done instead of returned at once, so that the words after it are still
  // checked. The first of the two wins: '--version -h' shows the version.
  std::optional<CommandLine::Action> answer;
  bool sweep = false;
  // Empty until a sweep option is seen. It views the argument's own characters, which outlast the
  // parse.
  std::string_view first_sweep_option;
  SweepOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    // Short options, which may be bundled (-hh): -h is the only one.
    if (word.size() > 1 && word[0] == '-' && word[1] != '-') {
      // All letters are checked before help is noted, so '-hx' fails on x. A lone '-' has no
      // letter and is refused below as an unexpected argument.
      for (const char letter : word.substr(1)) {
        if (letter != 'h') return fail("invalid option -- " + quoted(std::string(1, letter)));
      }
      if (!answer) answer = CommandLine::Action::help;
      continue;
    }
    // "--" would end the options, but the program takes no arguments.
    if (!word.starts_with("--") || word == "--") return fail("unexpected argument " + quoted(word));
    const std::size_t equals = word.find('=');
    // For '--power=50' equals is 7, so the name is the 5 characters from index 2, 'power'. The
    // word starts with '--', so equals is at least 2 and the subtraction cannot wrap.
    const std::string_view name =
        word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
    if (name == "help" || name == "version" || name == "sweep") {
      if (equals != std::string_view::npos) {
        return fail("option '--" + std::string(name) + "' doesn't allow an argument");
      }
      if (name == "sweep") {
        sweep = true;
      } else if (!answer) {
        answer = name == "help" ? CommandLine::Action::help : CommandLine::Action::version;
      }
      continue;
    }
    // A pointer to a member of options, so the same assignments below serve whichever option was
    // named. An option given twice keeps its last value.
    const SweepOptionField field = sweep_option_named(name);
    if (field == nullptr) return fail("unrecognized option " + quoted(word));
    if (equals != std::string_view::npos) {
      // '--power=' gives an empty value and does not take the next word: equals + 1 is then the
      // word's length, which substr allows.
      options.*field = std::string(word.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // The next word is the value whatever it looks like: after '--length --sweep' the length is
      // '--sweep' and no sweep was asked for. The increment keeps the loop from reading that word
      // again as an option.
      options.*field = std::string(arguments[++i]);
    } else {
      return fail("option '--" + std::string(name) + "' requires an argument");
    }
    if (first_sweep_option.empty()) first_sweep_option = name;
  }
  // Help and version go before the sweep: '--sweep --help' shows the help, and the sweep's values
  // are not looked at.
  if (answer) {
    line.action = *answer;
    return line;
  }
  if (!sweep) {
    // Asked only after the loop, so that --sweep may stand after its options: '--length 3 --sweep'
    // passes here, '--length 3' alone does not.
    if (!first_sweep_option.empty()) {
      return fail("option '--" + std::string(first_sweep_option) + "' needs --sweep");
    }
    return line;
  }
  // Up to here the values are plain text. sweep_request takes them together and gives either the
  // request or the text of an error.
  auto request = sweep_request(options);
  if (auto* error = std::get_if<std::string>(&request)) return fail(std::move(*error));
  line.action = CommandLine::Action::sweep;
  line.sweep = std::move(std::get<SweepRequest>(request));
  return line;
}

std::optional<int> answer_command_line(int argc, const char* const argv[]) {
  const std::span<const char* const> all(argv, static_cast<std::size_t>(argc));
  OutputWriter output;
  // The first argument is the program's name. With argc 0 there is none to drop, and subspan(1) of
  // an empty span would be undefined.
  return answer_command_line(all.empty() ? all : all.subspan(1), output);
}

std::optional<int> answer_command_line(std::span<const char* const> arguments,
                                       OutputWriter& output) {
  const CommandLine line = parse_command_line(arguments);
  try {
    switch (line.action) {
      case CommandLine::Action::run:
        return std::nullopt;
      case CommandLine::Action::error:
        // The view try_help is copied into a string because %s needs a terminating zero, which a
        // string_view does not promise.
        std::fprintf(stderr, "vortano: %s\n%s", line.error.c_str(), std::string(try_help).c_str());
        // Returns past finish_output, as nothing has been given to output yet.
        return 2;
      case CommandLine::Action::help:
        // Breaks out instead of returning, as the version and the sweep do, so that finish_output
        // has the last word on the exit status.
        output.write(usage);
        break;
      case CommandLine::Action::version:
        output.write(version_text());
        break;
      case CommandLine::Action::sweep:
        // The calculator's arithmetic, as the interactive program sets it up.
        init_float_environment();
        // Tested after the set-up it depends on and before the first row, so that a failure leaves
        // standard output without a partial table.
        if (!float_environment_self_test()) {
          std::fputs("vortano: the floating-point unit does not compute in extended precision\n",
                     stderr);
          return fatal_stop_status;
        }
        write_sweep(line.sweep, output);
        break;
    }
  } catch (const physics::ModelError& error) {
    // The model could not run (NEC-2 not found, a deck it refused): the
    // sweep has written nothing.
    std::fprintf(stderr, "vortano: %s\n", error.what());
    return 1;
  } catch (const platform::OutputFailure&) {
    // The answer stops at its first failed write; finish_output tells it.
  }
  // Reached after a whole answer and after one cut short by a failed write alike.
  return finish_output(output);
}

}  // namespace vortano
