#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortano {
namespace {

using Action = CommandLine::Action;

std::string shown(const std::vector<const char*>& arguments) {
  return testing::PrintToString(std::vector<std::string>(arguments.begin(), arguments.end()));
}

TEST(CommandLine, AnswersHelpOrVersionRunsWithoutArgumentsAndRefusesTheRest) {
  struct Case {
    std::vector<const char*> arguments;
    Action action;
  };
  const Case cases[] = {
      {{}, Action::run},
      {{"--help"}, Action::help},
      {{"-h"}, Action::help},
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
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-x"}, "invalid option -- 'x'"},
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
       "the sweep would have 1000002 rows, more than 1000000"},
      {{"--sweep", "--length", "3", "--conductor", "22", "--from", "1", "--to", "2", "--step",
        "1E-10"},
       "too many digits to step through (at most 9 decimals)"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, Action::error) << shown(c.arguments);
    EXPECT_EQ(line.error, c.error) << shown(c.arguments);
  }
}

TEST(CommandLine, SweepOptionsTakeBothLongForms) {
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
    EXPECT_EQ(line->sweep.groups[0].band, nullptr);
    EXPECT_EQ(line->sweep.groups[0].frequencies_mhz, (std::vector<float>{7.1f, 14.2f}));
  }
  // A value that starts with a dash is the option's all the same.
  const CommandLine negative = parse_command_line(std::vector<const char*>{
      "--sweep", "--length", "-3", "--conductor", "22", "--frequencies", "-7"});
  ASSERT_EQ(negative.action, Action::sweep) << negative.error;
  EXPECT_EQ(negative.sweep.loop.length_m, -3.0f);
}

TEST(CommandLine, UsageLinesFitAnEightyColumnTerminalAndNameEveryOption) {
  const std::string usage(usage_text());
  std::size_t start = 0;
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
  EXPECT_EQ(start, usage.size()) << "the text ends with a line end";
  for (const char* option :
       {"--help", "--version", "--sweep", "--length", "--loop-diameter", "--side", "--conductor",
        "--power", "--shape", "--from", "--to", "--step", "--frequencies", "--bands", "--format"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(version_text().starts_with("vortano "));
}

}  // namespace
}  // namespace vortano
