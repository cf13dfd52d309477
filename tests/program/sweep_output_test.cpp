/*
 * Runs sweeps inside the test process, from an argument list to the finished text, and compares
 * that text with exact expected lines. The arguments go through the real parser, the request it
 * yields goes to write_sweep, and an OutputWriter whose sink appends to a string collects the
 * result. Small splitters then cut the text into lines, CSV fields or column ends for the checks.
 * The physics tests also call the model directly and expect its figures to turn up in the output.
 * The last test drives the OutputWriter alone, with a sink that fails. No state passes between the
 * tests, as each sweep parses its own arguments and sets up the arithmetic again.
 */
#include "program/sweep_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/number_display.h"
#include "physics/physics_model.h"
#include "program/command_line.h"
#include "runtime/float_environment.h"

namespace vortano {
namespace {

// What `vortano --sweep ARGUMENTS` writes.
std::string sweep_output(std::vector<const char*> arguments) {
  // The vector is taken by value, so putting the option in front leaves the caller's list as it
  // was; some tests use theirs again. No program name precedes the option.
  arguments.insert(arguments.begin(), "--sweep");
  const CommandLine line = parse_command_line(arguments);
  EXPECT_EQ(line.action, CommandLine::Action::sweep) << line.error;
  std::string written;
  // An empty optional tells the writer that the bytes were taken; a returned OutputFailure would
  // mark the output as failed.
  OutputWriter output([&written](std::string_view bytes) {
    written.append(bytes);
    return std::optional<platform::OutputFailure>();
  });
  // Must come before write_sweep, which does the arithmetic for the rows.
  init_float_environment();
  write_sweep(line.sweep, output);
  // The writer buffers, so the string may lack the end of the answer until this flush. It has to
  // come before the return.
  EXPECT_TRUE(output.flush());
  return written;
}

// Cuts the text at its line ends and drops them. An empty line is kept as an empty string:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // After the loop, start is just past the last line end, so it equals the size only when nothing
  // follows that line end. A tail without one would be missing from the result, and this check
  // reports it. Empty text passes and gives no lines.
  EXPECT_EQ(start, text.size()) << "the text ends with a line end";
  return lines;
}

// Compares whole lines, so leading blanks, column padding and trailing marks all have to match.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(SweepText, HeadsTheTableWithTheLoopAndWhereItsLengthCameFrom) {
  struct Case {
    std::vector<const char*> loop;
    std::string first_line;
  };
  // The length is either given or derived from a dimension, and only a derived one gets the
  // parentheses: pi x 1 m is 3.141593 m, 8 x .375 m and 4 x .75 m are both 3 m. Shape 2 and
  // octagon select the same shape, and 0.75 is echoed as .75.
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
    // Stops the test before the indexing below could read past the end.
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
      lines, "    14.2 81.73222 30.07365 472.1741 7.451524 17.92264  27.36269     .1894644"));
  // At 29.7 MHz the wavelength is about 10.09 m, so 4 m of conductor is .396 of it, over 1/3: mark
  // *. The corrected capacitance, -2.046699 pF, is negative, so no capacitor can tune it: mark !.
  EXPECT_TRUE(has_line(
      lines, "    29.7 98.33896 478.3285 62.09122 3.907898 4.493989 -2.046699     .3962741*!"));
  EXPECT_TRUE(has_line(
      lines, "    1.81 .3297153 1.967892 919.7659 3.713024 70.06393  2335.747 2.415004E-02"));
  // A row that faults shows the fault's name in place of its figures and does not end the sweep:
  // 1.81 MHz, asked for after 0, still has its row.
  EXPECT_TRUE(has_line(lines, "       0  Overflow"));
  // The row that cannot be tuned is left out of the ranges.
  EXPECT_TRUE(has_line(
      lines, "  0-29.7 MHz: 27.36269 to 2335.747 pF, 7.451524 kV, 1 not tunable, 1 faulted *"));
  EXPECT_TRUE(has_line(lines, "Tuning plan over every row:"));
  // The ratio is largest over smallest: 2335.747 / 27.36269 = 85.36248. The negative value at 29.7
  // MHz takes no part, or it would be the minimum.
  EXPECT_TRUE(has_line(lines, "  corrected capacitance 27.36269 to 2335.747 pF, ratio 85.36248"));
  // The two maxima are sought separately: the voltage is from the 14.2 MHz row, the current from
  // the 1.81 MHz row.
  EXPECT_TRUE(has_line(
      lines, "  highest peak voltage 7.451524 kV at 14.2 MHz, highest current 70.06393 A RMS"));
  // The edge is not one of the requested frequencies. It lies between the last tunable row, 14.2
  // MHz, and the untunable one at 29.7 MHz.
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
  // With no marks to explain, the plan's last line ends the output. Its voltage is the larger of
  // the two bands' maxima, 7.786914 against 5.062817 kV.
  EXPECT_EQ(short_loop.back(),
            "  highest peak voltage 7.786914 kV at 7.2 MHz, highest current 53.68222 A RMS");
  for (const std::string& line : short_loop) {
    EXPECT_EQ(line.find_first_of("*!"), std::string::npos) << line;
  }
  const auto faults =
      lines_of(sweep_output({"--length", "3", "--conductor", "0", "--bands", "20"}));
  // Without --step the band still gets a row at its middle: (14 + 14.35) / 2 = 14.175 MHz. The
  // zero conductor diameter makes it fault.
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
  // The edge falls between the bands: 7.2 MHz is below it and 10.1 MHz above, so the 3 rows
  // counted are those of the 30 m band.
  EXPECT_TRUE(has_line(lines, "  not tunable from 9.749758 MHz (3 rows)"));
  EXPECT_TRUE(has_line(lines, "Capacitor 22-30 pF, rated 8.15 kV peak:"));
  // A margin below 1 means the peak voltage exceeds the rating, which adds the "(arcs)" warning.
  EXPECT_TRUE(
      has_line(lines, "  40 m, 7-7.2 MHz: tuned 7-7.1 MHz only, least margin .994005 (arcs)"));
  // This line and the next must both appear for the same band. "Not tuned" speaks of the given
  // capacitor, "not tunable" of the loop whatever the capacitor.
  EXPECT_TRUE(has_line(lines, "  30 m, 10.1-10.15 MHz: not tuned"));
  EXPECT_TRUE(has_line(lines, "  30 m, 10.1-10.15 MHz: not tunable"));

  // A range without a rating reports coverage and no margin. This loop needs about 204 to 217 pF
  // over the band, well within 7-250 pF.
  const auto range = lines_of(sweep_output(
      {"--length", "3", "--conductor", "22", "--bands", "40", "--capacitor", "7-250"}));
  EXPECT_TRUE(has_line(range, "Capacitor 7-250 pF:"));
  EXPECT_EQ(range.back(), "  40 m, 7-7.2 MHz: tuned whole");
  // A rating without a range reports the margin and no coverage. The margin is the rating over the
  // highest peak voltage: 10 / 7.786914 = 1.284206.
  const auto rating = lines_of(sweep_output(
      {"--length", "3", "--conductor", "22", "--bands", "40", "--capacitor-rating", "10"}));
  EXPECT_TRUE(has_line(rating, "Capacitor rated 10 kV peak:"));
  EXPECT_EQ(rating.back(), "  40 m, 7-7.2 MHz: least margin 1.284206");
}

// Where each cell of a table line ends.
std::vector<std::size_t> cell_ends(const std::string& line) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A cell ends at a character followed by a blank or by the end of the line, and the position
    // stored is one past it: "  ab c" gives 4 and 6. Right-aligned cells of different widths thus
    // share an end.
    if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) ends.push_back(i + 1);
  }
  return ends;
}

TEST(SweepText, FiguresWiderThanTheirColumnsWidenThemInEveryRow) {
  const auto lines = lines_of(sweep_output(
      {"--length", ".1", "--conductor", "100", "--power", "1e-30", "--frequencies", "0.001,14.2"}));
  ASSERT_GE(lines.size(), 7u);
  // The two rows, their marks aside, and the units' line: every cell ends
  // where its column does (the units' line has a blank inside "A RMS").
  EXPECT_TRUE(lines[5].starts_with("    .001 9.313133E-17 -3.940823E-02 ")) << lines[5];
  // The marks are written straight after the last figure, so left in place they would move that
  // cell's end. The line is taken by value, so the caller's stays whole.
  const auto unmarked = [](std::string line) {
    while (line.ends_with('*') || line.ends_with('!')) line.pop_back();
    return line;
  };
  const auto row_ends = cell_ends(unmarked(lines[5]));
  // The frequency and seven figures.
  EXPECT_EQ(row_ends.size(), 8u);
  // Equal vectors mean the same number of cells ending at the same places, so the second row must
  // be padded to the widths the first one forced.
  EXPECT_EQ(cell_ends(unmarked(lines[6])), row_ends);
  const auto unit_ends = cell_ends(lines[4]);
  // Looks for each row end among the units' ends instead of comparing the vectors, since the blank
  // inside a unit gives an extra end there.
  for (const std::size_t end : row_ends) {
    EXPECT_NE(std::find(unit_ends.begin(), unit_ends.end(), end), unit_ends.end()) << end;
  }
  // A range with a negative edge reads as one.
  const auto negative =
      lines_of(sweep_output({"--length", "3", "--conductor", "22", "--frequencies", "-14.2,3"}));
  // Joined by a hyphen as in 0-29.7, this range would read -14.2-3, so "to" stands between the
  // edges.
  EXPECT_TRUE(std::any_of(negative.begin(), negative.end(), [](const std::string& line) {
    return line.starts_with("  -14.2 to 3 MHz: ");
  }));
}

TEST(SweepJson, AFaultedRowKeepsTheFiguresBeforeItsFaultAndAnAllFaultedSummaryHasNone) {
  const std::string json = sweep_output(
      {"--length", "3", "--conductor", "0", "--frequencies", "7.1", "--format", "json"});
  // The radiation resistance is known before the zero diameter faults the row, so it stays. The
  // loss resistance is not, and is written as an empty string.
  EXPECT_NE(json.find("{\"band\": null, \"frequency_mhz\": \"7.1\", \"radiation_resistance\": "
                      "\".5031694\", \"loss_resistance\": \"\""),
            std::string::npos)
      << json;
  // In a faulted row the flags are plain false and not empty, so a reader has to look at "fault"
  // before relying on them.
  EXPECT_NE(json.find("\"over_third_wavelength\": false, \"tunable\": false, \"capacitor_tunes\": "
                      "null, \"voltage_margin\": \"\", \"fault\": \"Divisione per zero\"}"),
            std::string::npos)
      << json;
  // The faulted row still counts in "rows" and sets both edges of the range, but gives nothing to
  // the extremes, which stay empty strings.
  EXPECT_NE(json.find("{\"band\": null, \"from_mhz\": \"7.1\", \"to_mhz\": \"7.1\", \"rows\": 1, "
                      "\"faults\": 1, \"not_tunable\": 0, \"min_corrected_capacitance_pf\": \"\", "
                      "\"max_corrected_capacitance_pf\": \"\", \"max_capacitor_peak_kv\": \"\", "
                      "\"over_third_wavelength\": false}"),
            std::string::npos)
      << json;
}

// The fields of a CSV line (the sweep's figures need no quoting but the
// fault's, which these tests do not read).
std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // The search stops at the last comma, and the push after the loop adds what follows it. N commas
  // therefore give N + 1 fields, empty ones included: "a,,b" gives "a", "" and "b".
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

TEST(SweepModel, TheScreensRowsAreTheSameBytesWithModelScreenGiven) {
  for (const char* format : {"text", "csv", "json"}) {
    // These rows take in a plain one, a marked one and a fault, with a capacitor as well, so the
    // comparison covers those forms in each format.
    const std::vector<const char*> loop{
        "--length",         "4",           "--conductor", "22",       "--frequencies",
        "14.2,29.7,0,1.81", "--capacitor", "20-300",      "--format", format};
    std::vector<const char*> screen = loop;
    screen.insert(screen.end(), {"--model", "screen"});
    EXPECT_EQ(sweep_output(loop), sweep_output(screen)) << format;
  }
}

// Every column of the physics model's rows is its figure, resistances in
// ohms; a design it refuses is that row's fault. Each shape, a material,
// turns, the capacitor's Q and an extra loss.
TEST(SweepModel, PhysicsRowsCarryTheModelsFiguresAndSayWhichModelAndUnit) {
  // The options and the design describe one loop twice and must be changed together.
  struct Case {
    std::vector<const char*> options;
    physics::LoopDesign design;
  };
  // The design is in metres and hertz where the options use millimetres and MHz: 40 mm is 0.040 m,
  // and 8 sides of .5 m are a perimeter of 4 m. Frequency and extra loss are rounded to single
  // first, so 14.2 becomes about 14.1999998. Fields left out take LoopDesign's defaults, which
  // have to agree with the command line's.
  const Case cases[] = {
      {{"--length", "3", "--conductor", "22"},
       {.perimeter_m = 3,
        .conductor_diameter_m = 0.022,
        .frequency_hz = static_cast<double>(14.2f) * 1e6}},
      {{"--side", ".5", "--shape", "octagon", "--conductor", "10", "--material", "aluminium",
        "--power", "400"},
       {.shape = physics::Shape::octagon,
        .perimeter_m = 4,
        .conductor_diameter_m = 0.010,
        .frequency_hz = static_cast<double>(14.2f) * 1e6,
        .power_w = 400,
        .conductivity_s_per_m = 3.77e7}},
      {{"--side", "0.5", "--shape", "square", "--conductor", "16", "--material", "2.5e7", "--turns",
        "3", "--turn-spacing", "40", "--capacitor-q", "1500", "--extra-loss", ".05"},
       {.shape = physics::Shape::square,
        .perimeter_m = 2,
        .conductor_diameter_m = 0.016,
        .frequency_hz = static_cast<double>(14.2f) * 1e6,
        .conductivity_s_per_m = 2.5e7,
        .turns = 3,
        .turn_spacing_m = 0.040,
        .capacitor_q = 1500,
        .extra_loss_ohm = static_cast<double>(0.05f)}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> arguments = c.options;
    // One frequency that works and one that faults, so the CSV has a header and two rows.
    arguments.insert(arguments.end(),
                     {"--model", "physics", "--frequencies", "14.2,0", "--format", "csv"});
    const auto lines = lines_of(sweep_output(arguments));
    ASSERT_EQ(lines.size(), 3u);
    const auto header = csv_fields(lines[0]);
    const auto row = csv_fields(lines[1]);
    // The row is indexed below by positions found in the header, so both must have the same number
    // of fields.
    ASSERT_EQ(row.size(), header.size());
    // Passes a single design as pointer and count. The figures are copied out, as the returned
    // container is gone after this statement.
    const physics::LoopFigures f = physics::PhysicsModel().figures({&c.design, 1}).front();
    // Pairs a column's name with its figure, so the check does not depend on column order.
    // voltage_kv and capacitor_rms_kv are both expected to hold the RMS voltage.
    const std::pair<std::string, double> expected[] = {
        {"radiation_resistance", f.radiation_resistance_ohm},
        {"loss_resistance", f.loss_resistance_ohm},
        {"efficiency_percent", f.efficiency_percent},
        {"efficiency_db", f.efficiency_db},
        {"inductance_uh", f.inductance_uh},
        {"reactance_ohm", f.reactance_ohm},
        {"quality_factor", f.quality_factor},
        {"bandwidth_khz", f.bandwidth_khz},
        {"voltage_kv", f.capacitor_rms_kv},
        {"tuning_capacitance_pf", f.tuning_capacitance_pf},
        {"distributed_capacitance_pf", f.distributed_capacitance_pf},
        {"corrected_capacitance_pf", f.corrected_capacitance_pf},
        {"capacitor_rms_kv", f.capacitor_rms_kv},
        {"capacitor_peak_kv", f.capacitor_peak_kv},
        {"current_rms_a", f.current_rms_a},
        {"length_wavelengths", f.perimeter_wavelengths},
        {"capacitor_esr", f.capacitor_esr_ohm},
        {"extra_loss", f.extra_loss_ohm},
    };
    for (const auto& [key, value] : expected) {
      const auto at = std::find(header.begin(), header.end(), key);
      ASSERT_NE(at, header.end()) << key;
      // Both sides are compared as printed text, after narrowing the model's double to single.
      EXPECT_EQ(row[static_cast<std::size_t>(at - header.begin())],
                figure_text(static_cast<float>(value)))
          << key << " of " << lines[1];
    }
    EXPECT_TRUE(lines[1].ends_with(",physics,ohm")) << lines[1];
    // No frequency: the row's fault, none of its figures.
    EXPECT_TRUE(lines[2].starts_with("0,,,,,,,,,,,,,,,,,no,no,,,")) << lines[2];
    // This check and the one above leave out the fault's text between them, which may be quoted.
    EXPECT_TRUE(lines[2].ends_with(",,,physics,ohm")) << lines[2];
  }
  const std::string json =
      sweep_output({"--length", "3", "--conductor", "22", "--model", "physics", "--material",
                    "brass", "--frequencies", "7.1", "--format", "json"});
  // Turns default to 1 and extra loss to "0", while an unset spacing or capacitor Q is an empty
  // string. The named material is resolved to its conductivity.
  EXPECT_NE(json.find("\n \"model\": {\"name\": \"physics\", \"resistance_unit\": \"ohm\", "
                      "\"material\": \"brass\", \"conductivity_s_per_m\": \"1.59E+07\", "
                      "\"turns\": 1, \"turn_spacing_mm\": \"\", \"capacitor_q\": \"\", "
                      "\"extra_loss_ohm\": \"0\"},\n \"rows\": ["),
            std::string::npos)
      << json;
}

// Where the physics model's loop stops being tunable comes from its own
// figures: at its self-resonance, not where the screen's formulas put it.
TEST(SweepModel, PhysicsPlanFindsTheModelsOwnTuningEdge) {
  const auto lines = lines_of(sweep_output({"--length", "8", "--conductor", "10", "--model",
                                            "physics", "--frequencies", "10,14,21,28"}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(lines[2], "Physics model: copper (5.8E+07 S/m)");
  const std::string prefix = "  not tunable from ";
  const auto edge = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.starts_with(prefix); });
  ASSERT_NE(edge, lines.end());
  // The conversion stops at the blank before "MHz", so the rest of the line does no harm.
  const double mhz = std::stod(edge->substr(prefix.size()));
  const physics::LoopDesign loop{
      .perimeter_m = 8, .conductor_diameter_m = 0.010, .frequency_hz = 1e6};
  // Wavelengths times the speed of light over the perimeter give hertz. A resonance at 0.4
  // wavelengths, say, would put an 8 m loop at about 14.99 MHz.
  const double resonance_mhz =
      physics::self_resonance_wavelengths(loop) * 299792458.0 / loop.perimeter_m / 1e6;
  // The tolerance is relative, one part in 100,000, because the edge is read back from rounded
  // text.
  EXPECT_NEAR(mhz, resonance_mhz, resonance_mhz * 1e-5);
  // The notes follow the edge line directly. This one is shorter than in the screen's output,
  // which adds the limit of its formulas.
  EXPECT_EQ(*(edge + 1), "* the conductor is longer than 1/3 wavelength");
  EXPECT_EQ(lines.back(), "! not tunable: the loop is past its own resonance");
  // The screen's formulas put it elsewhere.
  const auto screen = lines_of(
      sweep_output({"--length", "8", "--conductor", "10", "--frequencies", "10,14,21,28"}));
  EXPECT_FALSE(has_line(screen, *edge));
}

TEST(OutputWriter, StopsAtTheFirstFailedWriteAndKeepsItsReason) {
  std::vector<std::string> writes;
  // Records the bytes before deciding the result, so a write that fails is still listed. The first
  // call succeeds and later ones fail.
  OutputWriter output([&writes](std::string_view bytes) -> std::optional<platform::OutputFailure> {
    writes.emplace_back(bytes);
    if (writes.size() == 1) return std::nullopt;
    return platform::OutputFailure{false, "No space left on device"};
  });
  output.write("first");
  EXPECT_TRUE(output.flush());
  output.write("second");
  EXPECT_FALSE(output.flush());
  // The failure is sticky: this text is accepted without complaint, but the next flush fails again
  // without calling the sink, so "third" is absent from the recorded writes.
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
