#include "program/sweep_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
    return std::optional<platform::OutputFailure>();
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

TEST(SweepText, RowsFaultsMarksAndSummariesFitEightyColumns) {
  const auto lines = lines_of(
      sweep_output({"--length", "4", "--conductor", "22", "--frequencies", "14.2,29.7,0,1.81"}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_TRUE(has_line(
      lines, "    14.2 81.73222 30.07365 472.1741 5.269023 12.67322  27.36269     .1894644"));
  EXPECT_TRUE(has_line(
      lines, "    29.7 98.33896 478.3285 62.09122 2.763301  3.17773 -2.046699     .3962741*"));
  EXPECT_TRUE(has_line(
      lines, "    1.81 .3297153 1.967892 919.7659 2.625505 49.54268  2335.747 2.415004E-02"));
  EXPECT_TRUE(has_line(lines, "       0  Overflow"));
  EXPECT_TRUE(has_line(lines, "  0-29.7 MHz: -2.046699 to 2335.747 pF, 5.269023 kV, 1 faulted *"));
  EXPECT_EQ(lines.back(),
            "* the conductor is longer than 1/3 wavelength, past what the formulas hold for");

  // No row past a third: no mark, no note; a band of faults alone.
  const auto short_loop = lines_of(
      sweep_output({"--length", "3", "--conductor", "22", "--bands", "40,10", "--step", "1"}));
  EXPECT_EQ(short_loop.back(), "  10 m, 28-29.7 MHz: 4.416919 to 5.979376 pF, 3.579952 kV");
  EXPECT_TRUE(has_line(short_loop, "  40 m, 7-7.2 MHz: 204.4229 to 216.7389 pF, 5.50618 kV"));
  for (const std::string& line : short_loop) EXPECT_EQ(line.find('*'), std::string::npos) << line;
  const auto faults =
      lines_of(sweep_output({"--length", "3", "--conductor", "0", "--bands", "20"}));
  EXPECT_TRUE(has_line(faults, "  14.175  Divisione per zero"));
  EXPECT_EQ(faults.back(), "  20 m, 14-14.35 MHz: every row faulted");
}

// Where each cell of a table line ends.
std::vector<std::size_t> cell_ends(const std::string& line) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) ends.push_back(i + 1);
  }
  return ends;
}

TEST(SweepText, FiguresWiderThanTheirColumnsWidenThemInEveryRow) {
  const auto lines = lines_of(sweep_output({"--length", ".1", "--conductor", "100", "--power",
                                            "1e-30", "--frequencies", "0.001,14.2"}));
  ASSERT_GE(lines.size(), 7u);
  // The units' line and the two rows: every cell ends where its column does.
  EXPECT_TRUE(lines[5].starts_with("    .001 9.313133E-17 -3.940823E-02 ")) << lines[5];
  EXPECT_EQ(cell_ends(lines[5]), cell_ends(lines[4]));
  EXPECT_EQ(cell_ends(lines[6]), cell_ends(lines[4]));
  // A range with a negative edge reads as one.
  const auto negative =
      lines_of(sweep_output({"--length", "3", "--conductor", "22", "--frequencies", "-14.2,3"}));
  EXPECT_TRUE(negative.back().starts_with("  -14.2 to 3 MHz: ")) << negative.back();
}

TEST(SweepJson, AFaultedRowAndAnAllFaultedSummaryHaveEmptyFigures) {
  const std::string json = sweep_output(
      {"--length", "3", "--conductor", "0", "--frequencies", "7.1", "--format", "json"});
  EXPECT_NE(json.find("{\"band\": null, \"frequency_mhz\": \"7.1\", \"radiation_resistance\": "
                      "\"\", \"loss_resistance\": \"\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"over_third_wavelength\": false, \"fault\": \"Divisione per zero\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"band\": null, \"from_mhz\": \"7.1\", \"to_mhz\": \"7.1\", \"rows\": 1, "
                      "\"faults\": 1, \"min_corrected_capacitance_pf\": \"\", "
                      "\"max_corrected_capacitance_pf\": \"\", \"max_peak_voltage_kv\": \"\", "
                      "\"over_third_wavelength\": false}"),
            std::string::npos)
      << json;
}

TEST(OutputWriter, StopsAtTheFirstFailedWriteAndKeepsItsReason) {
  std::vector<std::string> writes;
  OutputWriter output([&writes](std::string_view bytes) -> std::optional<platform::OutputFailure> {
    writes.emplace_back(bytes);
    if (writes.size() == 1) return std::nullopt;
    return platform::OutputFailure{false, "No space left on device"};
  });
  output.write("first");
  EXPECT_TRUE(output.flush());
  output.write("second");
  EXPECT_FALSE(output.flush());
  output.write("third");
  EXPECT_FALSE(output.flush());
  ASSERT_TRUE(output.failure().has_value());
  EXPECT_EQ(output.failure()->reason, "No space left on device");
  EXPECT_EQ(writes, (std::vector<std::string>{"first", "second"}));
  // A write that fills the buffer once the output failed stops the answer.
  EXPECT_THROW(output.write(std::string(1 << 16, 'x')), platform::OutputFailure);
}

}  // namespace
}  // namespace vortano
