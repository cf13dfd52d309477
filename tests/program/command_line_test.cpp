/*
 * Checks the program's command line from the words given to the answer written. parse_command_line
 * turns the words into a CommandLine, whose action says what to do next, whose error holds the
 * message when that action is an error, and whose sweep holds the loop and the groups of
 * frequencies to compute. The first tests compare actions and exact messages; then the row count
 * is tried at its limit and the two ways of writing an option's value are compared. The last test
 * sends --help and --version through answer_command_line and reads the bytes it hands to an
 * OutputWriter.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vortano {
namespace {

using Action = CommandLine::Action;

// Copying to std::string first makes googletest print just the quoted words; for a const char* it
// would print the pointer's address as well.
std::string shown(const std::vector<const char*>& arguments) {
  return testing::PrintToString(std::vector<std::string>(arguments.begin(), arguments.end()));
}

TEST(CommandLine, AnswersHelpOrVersionRunsWithoutArgumentsAndRefusesTheRest) {
  struct Case {
    std::vector<const char*> arguments;
    Action action;
  };
  // Words are taken from the left, and the first that settles the matter wins: --version before
  // --help gives the version, the other order the help, and --bogus before --help an error.
  // --sweep settles nothing by itself, so --help after it still gets the help. Long options must
  // be spelt in full and in lower case, as --hel and --HELP show.
  const Case cases[] = {
      {{}, Action::run},
      {{"--help"}, Action::help},
      {{"-h"}, Action::help},
      {{"-hh"}, Action::help},
      {{"--version"}, Action::version},
      {{"--version", "--help"}, Action::version},
      {{"--help", "--version"}, Action::help},
      {{"--sweep", "--help"}, Action::help},
      {{"--sweep", "--length", "3", "--conductor", "22"}, Action::sweep},
      {{"3", "22"}, Action::error},
      {{"anything", "--version"}, Action::error},
      {{"--help=yes"}, Action::error},
      {{"--HELP"}, Action::error},
      {{"--hel"}, Action::error},
      {{"-x"}, Action::error},
      {{"-"}, Action::error},
      {{"--"}, Action::error},
      {{"--bogus", "--help"}, Action::error},
      {{"--length", "3"}, Action::error},
      {{"--sweep=yes"}, Action::error},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_command_line(c.arguments).action, c.action) << shown(c.arguments);
  }
}

TEST(CommandLine, EachErrorNamesWhatIsWrong) {
  struct Case {
    std::vector<const char*> arguments;
    std::string error;
  };
  // Some limits follow from the numbers. 1E39 is beyond a float, whose largest value is about
  // 3.4E38; a diameter of 2E38 is not, but its circumference, pi times that or about 6.3E38, is.
  // In '-7-250' the first dash is a sign and the second the separator, so the least is -7. From 0
  // to 1000001 by 1 counts both ends and makes 1000002 rows. A --turn-spacing equal to the
  // conductor's 22 mm is refused too, since the turns would touch.
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-hv"}, "invalid option -- 'v'"},
      {{"--"}, "unexpected argument '--'"},
      {{"-"}, "unexpected argument '-'"},
      // Control characters and bytes beyond ASCII escaped: one line, and
      // nothing the terminal would take as a sequence.
      {{"--sweep", "--length", "a\nb", "--conductor", "22"}, "--length: 'a\\nb' is not a number"},
      {{"--sweep", "--length", "\x1b[31mred", "--conductor", "22"},
       "--length: '\\x1B[31mred' is not a number"},
      {{"--sweep", "--length", "3\t\r\\", "--conductor", "22"},
       "--length: '3\\t\\r\\\\' is not a number"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--shape", "\xc2\x9b\x7f\x01"},
       "--shape: '\\xC2\\x9B\\x7F\\x01' is not circle, octagon, square, 1, 2 or 3"},
      {{"--bogus\a"}, "unrecognized option '--bogus\\x07'"},
      {{"3"}, "unexpected argument '3'"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--sweep", "--length"}, "option '--length' requires an argument"},
      {{"--conductor", "22"}, "option '--conductor' needs --sweep"},
      {{"--sweep", "--length", "3,5", "--conductor", "22"}, "--length: '3,5' is not a number"},
      {{"--sweep", "--length=", "--conductor", "22"}, "--length: '' is not a number"},
      {{"--sweep", "--length", "3", "--conductor", "1E39"}, "--conductor: '1E39' is out of range"},
      {{"--sweep", "--length", "1.5%", "--conductor", "22"},
       "--length: '1.5%' does not fit its type suffix"},
      {{"--sweep", "--length", "70000%", "--conductor", "22"},
       "--length: '70000%' does not fit its type suffix"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--power", "x"},
       "--power: 'x' is not a number"},
      {{"--sweep", "--conductor", "22"},
       "--sweep needs the loop's size: --length, --loop-diameter or --side"},
      {{"--sweep", "--length", "3"}, "--sweep needs --conductor (the conductor's diameter, mm)"},
      {{"--sweep", "--length", "3", "--side", "1", "--conductor", "22"},
       "give only one of --length, --loop-diameter and --side"},
      {{"--sweep", "--side", "1", "--conductor", "22"},
       "--side needs --shape octagon or --shape square"},
      {{"--sweep", "--loop-diameter", "1", "--shape", "square", "--conductor", "22"},
       "--loop-diameter is a circle's; an octagon or a square takes --side"},
      {{"--sweep", "--loop-diameter", "2E38", "--conductor", "22"},
       "--loop-diameter: the conductor's length would be out of range"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--shape", "round"},
       "--shape: 'round' is not circle, octagon, square, 1, 2 or 3"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--format", "xml"},
       "--format: 'xml' is not text, csv or json"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor", "250-7"},
       "--capacitor: '250-7' has its least above its most"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor", "-7-250"},
       "--capacitor: '-7-250' is below zero"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor", "7"},
       "--capacitor: '7' is not MIN-MAX (pF)"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor", "7-x"},
       "--capacitor: 'x' is not a number"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor", "7-"},
       "--capacitor: '' is not a number"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor-rating", "-10"},
       "--capacitor-rating: '-10' must be above zero (kV, peak)"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--capacitor-rating", "ten"},
       "--capacitor-rating: 'ten' is not a number"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--bands", "40,6"},
       "--bands: '6' is not one of 160,80,40,30,20,17,15,12,10"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--frequencies", "7,,14"},
       "--frequencies: '' is not a number"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "7", "--to", "8"},
       "--from, --to and --step go together"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "7", "--to", "8", "--step",
        "0.1", "--bands", "40"},
       "give only one of --from/--to/--step, --frequencies and --bands"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--frequencies", "7", "--step", "1"},
       "--step goes with --from and --to, or with --bands"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "8", "--to", "7", "--step",
        "0.1"},
       "--to is below --from"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "7", "--to", "8", "--step", "0"},
       "--step must be above zero"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "7", "--to", "8", "--step",
        "-0.1"},
       "--step must be above zero"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "0", "--to", "1000001", "--step",
        "1"},
       "the sweep would have 1000002 rows, more than the 1000000 of --max-rows"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "1", "--to", "2", "--step",
        "1E-10"},
       "1E-10 has too many decimals to step through (at most 9)"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "3.4e38", "--to", "3.4e38",
        "--step", "1"},
       "3.4E+38 is too large to step through"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--max-rows", "0"},
       "--max-rows: '0' is not a whole number from 1 to 10000000"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--max-rows", "1e3"},
       "--max-rows: '1e3' is not a whole number from 1 to 10000000"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--max-rows", "10000001"},
       "--max-rows: '10000001' is not a whole number from 1 to 10000000"},
      // What only the physics model and the engine know, with the screen's
      // formulas, given or by default; and their bad values.
      {{"--sweep", "--length", "3", "--conductor", "22", "--material", "copper"},
       "--material needs --model physics or --engine nec2c: the screen's formulas know only "
       "copper, one turn and no other loss"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "screen", "--extra-loss", "0"},
       "--extra-loss needs --model physics or --engine nec2c: the screen's formulas know only "
       "copper, one turn and no other loss"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "nec"},
       "--model: 'nec' is not screen or physics"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--engine", "nec2"},
       "--engine: 'nec2' is not nec2c"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "screen", "--engine", "nec2c"},
       "--engine nec2c does not go with --model screen"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--material",
        "steel"},
       "--material: 'steel' is not copper, aluminium, brass, silver or a conductivity above zero "
       "(S/m)"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--material",
        "-1e7"},
       "--material: '-1e7' is not copper, aluminium, brass, silver or a conductivity above zero "
       "(S/m)"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--turns", "0"},
       "--turns: '0' is not a whole number from 1 to 100"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--turns", "2.5"},
       "--turns: '2.5' is not a whole number from 1 to 100"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--engine", "nec2c", "--turns", "2"},
       "--turns: the NEC-2 engine models a loop of one turn"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--turn-spacing",
        "50"},
       "--turn-spacing goes with --turns of 2 or more"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--turns", "2",
        "--turn-spacing", "22"},
       "--turn-spacing: '22' mm does not exceed the conductor's diameter: the turns would touch"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--capacitor-q",
        "0"},
       "--capacitor-q: '0' must be above zero"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--extra-loss",
        "-.1"},
       "--extra-loss: '-.1' must be zero or above (ohm)"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--model", "physics", "--extra-loss", "x"},
       "--extra-loss: 'x' is not a number"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, Action::error) << shown(c.arguments);
    EXPECT_EQ(line.error, c.error) << shown(c.arguments);
  }
}

// A list of `count` copies of item, comma-separated.
std::string repeated(const std::string& item, std::size_t count) {
  std::string list;
  // The comma goes before each item but the first, so none is left at the end to make an extra
  // empty entry: three copies of "20" give "20,20,20".
  for (std::size_t i = 0; i < count; ++i) list += (i == 0 ? "" : ",") + item;
  return list;
}

// Every way of giving the frequencies, the forms a quick reading of the
// numbers gets wrong and bands named again and again among them, counted
// exactly before any row is made: one row more than --max-rows is refused
// with the total, and that many rows run.
TEST(CommandLine, SweepCountsItsRowsExactlyBeforeMakingThem) {
  struct Case {
    // The words that follow the fixed ones on the command line. At least two are needed, the
    // option and its value, because the loop below reads the second one directly.
    std::vector<std::string> frequencies;
    std::uint64_t rows;
  };
  // A range counts its start and each step within it: 7 to 7.2 by .03 has 6 whole steps, so 7
  // rows. 1D0 and &H1 both read as 1, while "1 0" reads as 10: 1, 11 and on to 99991, 10000 rows.
  // A list counts its entries even when empty or no number, so "7,x,,14" has 4. Bands without
  // --step give three rows a name, repeats included: 3 names make 9, and 333333 make 999999. At a
  // step of 1e-7 each "30" adds 500001.
  const Case cases[] = {
      {{"--from", "1", "--to", "100000", "--step", "1D0"}, 100000},
      {{"--from", "1", "--to", "100000", "--step", "&H1"}, 100000},
      {{"--from", "1", "--to", "100000", "--step", "1 0"}, 10000},
      {{"--from", "7", "--to", "7.2", "--step", ".03"}, 7},
      {{"--frequencies", repeated("14.2", 2001)}, 2001},
      {{"--frequencies", "7,x,,14"}, 4},
      {{"--bands", "40,20,40"}, 9},
      {{"--bands", "40", "--step", ".03"}, 8},
      {{"--bands", "30,30", "--step", "1e-7"}, 1000002},
      {{"--bands", repeated("20", 50), "--step", ".01"}, 50 * 36},
      {{"--bands", repeated("20", 333333)}, 999999},
  };
  for (const Case& c : cases) {
    // The two limits on either side of the edge: one row too few must be refused, and the exact
    // count must pass. A count off by one in either direction fails one of them.
    for (const std::uint64_t limit : {c.rows - 1, c.rows}) {
      // Named so that the text outlives the parse: `arguments` keeps just the pointer from
      // c_str(), which would dangle if it came from a temporary.
      const std::string max_rows = std::to_string(limit);
      std::vector<const char*> arguments{"--sweep",    "--length",      "3", "--conductor", "22",
                                         "--max-rows", max_rows.c_str()};
      for (const std::string& word : c.frequencies) arguments.push_back(word.c_str());
      const std::string shown_case = c.frequencies.front() + " " + c.frequencies[1].substr(0, 20);
      const CommandLine line = parse_command_line(arguments);
      // The total must be exact even for the list with the 'x', which shows that the entries are
      // counted before they are read as numbers.
      if (limit < c.rows) {
        EXPECT_EQ(line.error, "the sweep would have " + std::to_string(c.rows) +
                                  " rows, more than the " + max_rows + " of --max-rows")
            << shown_case;
        continue;
      }
      // Within the limit this one case gets past the count and then fails on its bad entry, so
      // there are no rows to add up.
      if (c.frequencies[1].find('x') != std::string::npos) {
        EXPECT_EQ(line.error, "--frequencies: 'x' is not a number") << shown_case;
        continue;
      }
      ASSERT_EQ(line.action, Action::sweep) << shown_case << ": " << line.error;
      std::uint64_t rows = 0;
      // The groups together must hold as many frequencies as were counted, so the count made
      // beforehand and the lists built afterwards cannot drift apart unnoticed.
      for (const FrequencyGroup& group : line.sweep.groups) rows += group.frequencies_mhz.size();
      EXPECT_EQ(rows, c.rows) << shown_case;
    }
  }
}

TEST(CommandLine, SweepOptionsTakeBothLongForms) {
  // The two differ in more than the equals sign: one says square and the other 3, which name the
  // same shape. The temporary vector lasts until the call returns, and its pointers are to string
  // literals, which last for the whole program.
  const CommandLine spaced = parse_command_line(std::vector<const char*>{
      "--sweep", "--length", "3", "--conductor", "22", "--power", "50", "--shape", "square",
      "--frequencies", "7.1,14.2", "--format", "csv"});
  const CommandLine joined = parse_command_line(
      std::vector<const char*>{"--sweep", "--length=3", "--conductor=22", "--power=50", "--shape=3",
                               "--frequencies=7.1,14.2", "--format=csv"});
  for (const CommandLine* line : {&spaced, &joined}) {
    ASSERT_EQ(line->action, Action::sweep) << line->error;
    EXPECT_EQ(line->sweep.loop.length_m, 3.0f);
    EXPECT_EQ(line->sweep.loop.conductor_mm, 22.0f);
    EXPECT_EQ(line->sweep.loop.power_w, 50.0f);
    EXPECT_EQ(line->sweep.loop.shape, LoopShape::square);
    EXPECT_EQ(line->sweep.format, SweepFormat::csv);
    ASSERT_EQ(line->sweep.groups.size(), 1u);
    // Frequencies given one by one belong to no band, so the pointer is null and the whole list
    // forms a single group.
    EXPECT_EQ(line->sweep.groups[0].band, nullptr);
    // Neither 7.1 nor 14.2 has an exact float, so the parser must round to the same value as the
    // compiler does for 7.1f and 14.2f. The 3, 22 and 50 above are exact.
    EXPECT_EQ(line->sweep.groups[0].frequencies_mhz, (std::vector<float>{7.1f, 14.2f}));
  }
  // A value that starts with a dash is the option's all the same.
  const CommandLine negative = parse_command_line(std::vector<const char*>{
      "--sweep", "--length", "-3", "--conductor", "22", "--frequencies", "-7"});
  ASSERT_EQ(negative.action, Action::sweep) << negative.error;
  // The sign reaches the sweep unchanged: parsing does not refuse a length or a frequency below
  // zero, though it does refuse negative values of --capacitor-rating and --step.
  EXPECT_EQ(negative.sweep.loop.length_m, -3.0f);
}

// What the command line writes on standard output, and its exit status.
std::string answer_to(std::vector<const char*> arguments) {
  std::string written;
  // The writer hands its bytes to this function, which collects them instead of writing to
  // standard output. The empty optional reports that the write succeeded.
  OutputWriter output([&written](std::string_view bytes) {
    written += bytes;
    return std::optional<platform::OutputFailure>();
  });
  // EXPECT and not ASSERT, which returns without a value and so does not compile in a function
  // that returns a string.
  EXPECT_EQ(answer_command_line(arguments, output), 0) << shown(arguments);
  return written;
}

TEST(CommandLine, UsageLinesFitAnEightyColumnTerminalAndNameEveryOption) {
  const std::string usage = answer_to({"--help"});
  std::size_t start = 0;
  // `start` moves to just past each line end, so after the last one it equals the text's size only
  // if nothing follows. With "ab\n" the line end is found at 2, start becomes 3 and the size is 3;
  // without the final line end start would stay at 0.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
  EXPECT_EQ(start, usage.size()) << "the text ends with a line end";
  for (const char* option :
       {"--help",          "--version",  "--sweep",        "--length",
        "--loop-diameter", "--side",     "--conductor",    "--power",
        "--shape",         "--from",     "--to",           "--step",
        "--frequencies",   "--bands",    "--capacitor",    "--capacitor-rating",
        "--format",        "--max-rows", "--model",        "--engine",
        "--material",      "--turns",    "--turn-spacing", "--capacitor-q",
        "--extra-loss"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // Just the beginning is compared, so a change of version number leaves the test as it is.
  EXPECT_TRUE(answer_to({"--version"}).starts_with("vortano "));
}

}  // namespace
}  // namespace vortano
