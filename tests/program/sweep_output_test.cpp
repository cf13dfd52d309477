#include "program/sweep_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "program/command_line.h"
#include "runtime/float_environment.h"

namespace vortano {
namespace {

// What `vortano --sweep ARGUMENTS` writes.
std::string sweep_output(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "--sweep");
  const CommandLine line = parse_command_line(arguments);
  EXPECT_EQ(line.action, CommandLine::Action::sweep) << line.error;
  std::string written;
  OutputWriter output([&written](std::string_view bytes) {
    written.append(bytes);
    return 0;
  });
  init_float_environment();
  write_sweep(line.sweep, output);
  EXPECT_TRUE(output.flush());
  return written;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the text ends with a line end";
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(SweepText, HeadsTheTableWithTheLoopAndWhereItsLengthCameFrom) {
  struct Case {
    std::vector<const char*> loop;
    std::string first_line;
  };
  const Case cases[] = {
      {{"--length", "3"}, "Circular loop of 3 m of conductor"},
      {{"--length", "3", "--shape", "2"}, "Octagonal loop of 3 m of conductor"},
      {{"--loop-diameter", "1"}, "Circular loop of 3.141593 m of conductor (pi x diameter 1 m)"},
      {{"--side", ".375", "--shape", "octagon"},
       "Octagonal loop of 3 m of conductor (8 x side .375 m)"},
      {{"--side", "0.75", "--shape", "square"}, "Square loop of 3 m of conductor (4 x side .75 m)"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> arguments = c.loop;
    for (const char* more : {"--conductor", "22", "--power", "50", "--frequencies", "14.2"}) {
      arguments.push_back(more);
    }
    const auto lines = lines_of(sweep_output(arguments));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_EQ(lines[1], "Conductor diameter 22 mm, power 50 W");
  }
}

TEST(SweepText, RowsFaultsMarksSummariesAndThePlanFitEightyColumns) {
  const auto lines = lines_of(
      sweep_output({"--length", "4", "--conductor", "22", "--frequencies", "14.2,29.7,0,1.81"}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_TRUE(has_line(
      lines, "    14.2 81.73222 30.07365 472.1741 7.451524 17.92264 27.36269     .1894644"));
  EXPECT_TRUE(has_line(
      lines, "    29.7 98.33896 478.3285 62.09122 3.907898 4.493989 -2.046699     .3962741*!"));
  EXPECT_TRUE(has_line(
      lines, "    1.81 .3297153 1.967892 919.7659 3.713024 70.06393 2335.747 2.415004E-02"));
  EXPECT_TRUE(has_line(lines, "       0  Overflow"));
  // The row that cannot be tuned is left out of the ranges.
  EXPECT_TRUE(has_line(
      lines, "  0-29.7 MHz: 27.36269 to 2335.747 pF, 7.451524 kV, 1 not tunable, 1 faulted *"));
  EXPECT_TRUE(has_line(lines, "Tuning plan over every row:"));
  EXPECT_TRUE(has_line(lines, "  corrected capacitance 27.36269 to 2335.747 pF, ratio 85.36248"));
  EXPECT_TRUE(has_line(
      lines, "  highest peak voltage 7.451524 kV at 14.2 MHz, highest current 70.06393 A RMS"));
  EXPECT_TRUE(has_line(lines, "  not tunable from 26.72697 MHz (1 row)"));
  EXPECT_TRUE(has_line(
      lines, "* the conductor is longer than 1/3 wavelength, past what the formulas hold for"));
  EXPECT_EQ(lines.back(),
            "! not tunable: the loop's own capacitance, as estimated, is more than it needs");

  // No row past a third or untunable: no mark, no note; a band of faults alone.
  const auto short_loop = lines_of(
      sweep_output({"--length", "3", "--conductor", "22", "--bands", "40,10", "--step", "1"}));
  EXPECT_TRUE(has_line(short_loop, "  10 m, 28-29.7 MHz: 4.416919 to 5.979376 pF, 5.062817 kV"));
  EXPECT_TRUE(has_line(short_loop, "  40 m, 7-7.2 MHz: 204.4229 to 216.7389 pF, 7.786914 kV"));
  EXPECT_EQ(short_loop.back(),
            "  highest peak voltage 7.786914 kV at 7.2 MHz, highest current 53.68222 A RMS");
  for (const std::string& line : short_loop) {
    EXPECT_EQ(line.find_first_of("*!"), std::string::npos) << line;
  }
  const auto faults =
      lines_of(sweep_output({"--length", "3", "--conductor", "0", "--bands", "20"}));
  EXPECT_TRUE(has_line(faults, "  14.175  Divisione per zero"));
  EXPECT_TRUE(has_line(faults, "  20 m, 14-14.35 MHz: every row faulted"));
  EXPECT_EQ(faults.back(), "  every row faulted");
}

// The builder's capacitor: how it covers each band, and its least margin.
TEST(SweepText, TheCapacitorsCoverageAndMarginForEachBand) {
  const auto lines =
      lines_of(sweep_output({"--loop-diameter", "3", "--conductor", "12", "--bands", "40,30",
                             "--capacitor", "22-30", "--capacitor-rating", "8.15"}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_TRUE(has_line(lines, "  not tunable from 9.749758 MHz (3 rows)"));
  EXPECT_TRUE(has_line(lines, "Capacitor 22-30 pF, rated 8.15 kV peak:"));
  EXPECT_TRUE(
      has_line(lines, "  40 m, 7-7.2 MHz: tuned 7-7.1 MHz only, least margin .994005 (arcs)"));
  EXPECT_TRUE(has_line(lines, "  30 m, 10.1-10.15 MHz: not tuned"));
  EXPECT_TRUE(has_line(lines, "  30 m, 10.1-10.15 MHz: not tunable"));

  const auto range = lines_of(sweep_output(
      {"--length", "3", "--conductor", "22", "--bands", "40", "--capacitor", "7-250"}));
  EXPECT_TRUE(has_line(range, "Capacitor 7-250 pF:"));
  EXPECT_EQ(range.back(), "  40 m, 7-7.2 MHz: tuned whole");
  const auto rating = lines_of(sweep_output(
      {"--length", "3", "--conductor", "22", "--bands", "40", "--capacitor-rating", "10"}));
  EXPECT_TRUE(has_line(rating, "Capacitor rated 10 kV peak:"));
  EXPECT_EQ(rating.back(), "  40 m, 7-7.2 MHz: least margin 1.284206");
}

TEST(SweepJson, AFaultedRowKeepsTheFiguresBeforeItsFaultAndAnAllFaultedSummaryHasNone) {
  const std::string json = sweep_output(
      {"--length", "3", "--conductor", "0", "--frequencies", "7.1", "--format", "json"});
  EXPECT_NE(json.find("{\"band\": null, \"frequency_mhz\": \"7.1\", \"radiation_resistance\": "
                      "\".5031694\", \"loss_resistance\": \"\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"over_third_wavelength\": false, \"tunable\": false, \"capacitor_tunes\": "
                      "null, \"voltage_margin\": \"\", \"fault\": \"Divisione per zero\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"band\": null, \"from_mhz\": \"7.1\", \"to_mhz\": \"7.1\", \"rows\": 1, "
                      "\"faults\": 1, \"not_tunable\": 0, \"min_corrected_capacitance_pf\": \"\", "
                      "\"max_corrected_capacitance_pf\": \"\", \"max_capacitor_peak_kv\": \"\", "
                      "\"over_third_wavelength\": false}"),
            std::string::npos)
      << json;
}

TEST(OutputWriter, StopsAtTheFirstFailedWriteAndKeepsItsError) {
  std::vector<std::string> writes;
  OutputWriter output([&writes](std::string_view bytes) {
    writes.emplace_back(bytes);
    return writes.size() == 1 ? 0 : ENOSPC;
  });
  output.write("first");
  EXPECT_TRUE(output.flush());
  output.write("second");
  EXPECT_FALSE(output.flush());
  output.write("third");
  EXPECT_FALSE(output.flush());
  EXPECT_EQ(output.error_number(), ENOSPC);
  EXPECT_EQ(writes, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace vortano
