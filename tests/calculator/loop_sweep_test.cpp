/*
 * Checks the rows of a frequency sweep against the figures the results screen computes from the
 * same entries, bit for bit, or against the message where a step faults. A loop description goes
 * into a SweepCalculator, which gives one row per frequency; the frequencies come from a stepped
 * range or an amateur band, and a SweepSummary gathers the finished rows. Screen figures and rows
 * share the float environment, so it is initialised before a series of rows and again after each
 * screen computation. Expected figures are mostly written as display text.
 */
#include "calculator/loop_sweep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "calculator_fixture.h"
#include "console/entry_conversion.h"
#include "console/number_display.h"
#include "runtime/float_environment.h"
#include "runtime/message_table.h"
#include "runtime/run_error.h"

namespace vortano {
namespace {

// Comparing patterns tells 0 from -0, which are equal as floats, and lets a NaN match itself.
std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// The result is dereferenced without a test, so the text must be one that typed_number converts.
float typed(const char* text) {
  return *typed_number(text);
}

// Lists are compared by their display text, so that expected frequencies can be written as
// decimals.
std::vector<std::string> texts(const std::vector<float>& values) {
  std::vector<std::string> shown;
  for (const float value : values) shown.push_back(figure_text(value));
  return shown;
}

// ---------------------------------------------------------------------------
// The rows against the results screen's own figures and faults.

struct Entries {
  const char *length, *diameter, *frequency, *power, *shape;
};

// The report's figures for the entries, or the message of its fault.
struct ScreenOutcome {
  // The figures count only while fault is empty; after a throw they were never assigned.
  LoopResults results;
  std::string fault;
};

// The screen's computation throws a RunError where a row carries its message, so the error is
// turned into that text here to make the two comparable.
ScreenOutcome screen_outcome(const Entries& e) {
  ScreenOutcome outcome;
  try {
    outcome.results = testing::compute_figures(typed(e.length), typed(e.diameter),
                                               typed(e.frequency), typed(e.power), e.shape);
  } catch (const RunError& error) {
    outcome.fault = message_text(error.message_class(), error.number());
  }
  // Reached with or without a fault, so the row computed next starts from a fresh environment and
  // not from what the screen's computation left.
  init_float_environment();
  return outcome;
}

// The frequency is left out because it is given to row() later. The entry counts as conductor
// length, so length_m and size_m are equal; a shape other than 2 or 3 becomes the circle.
SweepLoop loop_of(const Entries& e) {
  SweepLoop loop;
  loop.shape = e.shape[0] == '2'   ? LoopShape::octagon
               : e.shape[0] == '3' ? LoopShape::square
                                   : LoopShape::circle;
  loop.length_m = loop.size_m = typed(e.length);
  loop.conductor_mm = typed(e.diameter);
  loop.power_w = typed(e.power);
  return loop;
}

TEST(SweepRows, AreTheResultsScreensFiguresOrItsFault) {
  const Entries cases[] = {
      {"3", "22", "14.2", "100", "1"},
      {"3", "22", "7.1", "100", "1"},
      {"3", "22", "1.81", "100", "2"},
      {"10", "28", "3.6", "400", "3"},
      {"1.7", "10", "29.7", "5", "1"},
      {"12.5", "40", "1E-03", "1500", "2"},
      // Faults, each first met at a step of its own.
      {"3", "0", "14.2", "100", "1"},
      {"3", "0", "0", "100", "1"},
      {"0", "0", "14.2", "100", "1"},
      {"3", "22", "0", "100", "1"},
      {"0", "22", "14.2", "100", "1"},
      {"3", "22", "-14.2", "100", "1"},
      {"-3", "22", "14.2", "100", "1"},
      {"3", "-22", "14.2", "100", "1"},
      {"-3", "22", "7.1", "100", "1"},
      {"3", "22", "1E-12", "100", "1"},
      {"3", "22", "14.2", "-100", "1"},
      {"1E10", "22", "14.2", "100", "1"},
      {"3", "22", "1E30", "100", "3"},
  };
  for (const Entries& e : cases) {
    SCOPED_TRACE(std::string(e.length) + " m, " + e.diameter + " mm, " + e.frequency + " MHz, " +
                 e.power + " W, shape " + e.shape);
    const ScreenOutcome screen = screen_outcome(e);
    const SweepRow row = SweepCalculator(loop_of(e)).row(typed(e.frequency));
    EXPECT_EQ(bits(row.frequency_mhz), bits(typed(e.frequency)));
    ASSERT_EQ(row.fault, screen.fault);
    // A faulted screen computation has no figures to compare with.
    if (!screen.fault.empty()) continue;
    const LoopResults& r = row.results;
    const LoopResults& s = screen.results;
    EXPECT_EQ(bits(r.radiation_resistance), bits(s.radiation_resistance));
    EXPECT_EQ(bits(r.loss_resistance), bits(s.loss_resistance));
    EXPECT_EQ(bits(r.efficiency_percent), bits(s.efficiency_percent));
    EXPECT_EQ(bits(r.efficiency_db), bits(s.efficiency_db));
    EXPECT_EQ(bits(r.inductance_uh), bits(s.inductance_uh));
    EXPECT_EQ(bits(r.reactance_ohm), bits(s.reactance_ohm));
    EXPECT_EQ(bits(r.quality_factor), bits(s.quality_factor));
    EXPECT_EQ(bits(r.bandwidth_khz), bits(s.bandwidth_khz));
    EXPECT_EQ(bits(r.voltage_kv), bits(s.voltage_kv));
    EXPECT_EQ(bits(r.tuning_capacitance_pf), bits(s.tuning_capacitance_pf));
    EXPECT_EQ(bits(r.distributed_capacitance_pf), bits(s.distributed_capacitance_pf));
    EXPECT_EQ(bits(r.corrected_capacitance_pf), bits(s.corrected_capacitance_pf));
  }
}

TEST(SweepRows, GoOnAfterAFaultAsIfNoneHadHappened) {
  // Initialised once for the whole series: the faulted rows below must themselves leave the
  // environment fit for the next row.
  init_float_environment();
  const SweepLoop loop = loop_of({"3", "22", "14.2", "100", "1"});
  const SweepCalculator calculator(loop);
  const SweepRow before = calculator.row(14.2f);
  EXPECT_EQ(calculator.row(0).fault, "Overflow");
  EXPECT_EQ(calculator.row(-7).fault, "Chiamata di funzione non lecita");
  const SweepRow after = calculator.row(14.2f);
  EXPECT_EQ(after.fault, "");
  EXPECT_EQ(bits(after.results.corrected_capacitance_pf),
            bits(before.results.corrected_capacitance_pf));
  EXPECT_EQ(bits(after.capacitor_peak_kv), bits(before.capacitor_peak_kv));

  // A conductor of no thickness faults every row at its resistance; the
  // row keeps the figure before it, and its marks stay unset.
  SweepLoop thin = loop;
  thin.conductor_mm = 0;
  for (const float frequency : {1.81f, 14.2f, 29.7f}) {
    const SweepRow row = SweepCalculator(thin).row(frequency);
    EXPECT_EQ(row.fault, "Divisione per zero");
    EXPECT_EQ(row.figures, 1u);
    // Radiation resistance does not depend on the conductor's thickness, so the loop with the 22
    // mm conductor supplies the expected value.
    EXPECT_EQ(bits(row.results.radiation_resistance),
              bits(SweepCalculator(loop).row(frequency).results.radiation_resistance));
    EXPECT_FALSE(row.over_third_wavelength);
  }
}

TEST(SweepRows, AddTheCircuitsVoltageAndCurrentTheLengthInWavelengthsAndTheMarks) {
  init_float_environment();
  struct Case {
    const char *length, *conductor, *frequency;
    const char *rms_kv, *peak_kv, *current_a, *wavelengths;
    bool over_third, tunable;
  };
  // The worked example, a loop either side of a third of a wavelength, and
  // loops whose own capacitance is more than they need.
  const Case cases[] = {
      {"3", "22", "14.2", "5.846038", "8.267546", "28.49483", ".1420983", false, true},
      {"3", "22", "7.1", "5.468231", "7.733247", "53.30665", "7.104915E-02", false, true},
      {"4", "22", "24.9", "3.272873", "4.628541", "6.348776", ".3322298", false, true},
      {"4", "22", "25", "3.26047", "4.611001", "6.299419", ".3335641", true, true},
      {"4", "22", "29.7", "2.763301", "3.907898", "4.493989", ".3962741", true, false},
      {"9.424778", "12", "10.1", "4.48174", "6.338138", "6.720243", ".3175205", false, false},
  };
  // A third of a wavelength is passed between 24.9 and 25 MHz for 4 m of conductor: 4 x 25 /
  // 299.792458 is .3335641, just over 1/3, while 24.9 gives .3322298. The two marks are
  // independent: the last loop, at .3175205, is short enough and still not tunable.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.length) + " m at " + c.frequency + " MHz");
    const SweepRow row = SweepCalculator(loop_of({c.length, c.conductor, c.frequency, "100", "1"}))
                             .row(typed(c.frequency));
    EXPECT_EQ(figure_text(row.capacitor_rms_kv), c.rms_kv);
    EXPECT_EQ(figure_text(row.capacitor_peak_kv), c.peak_kv);
    EXPECT_EQ(figure_text(row.current_rms_a), c.current_a);
    EXPECT_EQ(figure_text(row.length_wavelengths), c.wavelengths);
    EXPECT_EQ(row.over_third_wavelength, c.over_third);
    EXPECT_EQ(row.tunable, c.tunable);
    // A corrected capacitance of exactly 0 counts as not tunable.
    EXPECT_EQ(row.tunable, row.results.corrected_capacitance_pf > 0);
    // P watts spent in R = (radiation + loss) / 100 ohms.
    const double ohms =
        (double{row.results.radiation_resistance} + row.results.loss_resistance) / 100;
    // The 100 is the power given to each loop above. In the first case 28.49483 A means about
    // 0.12316 ohms, so the two resistance figures add up to about 12.316.
    const double current = std::sqrt(100 / ohms);
    EXPECT_NEAR(row.current_rms_a, current, current * 1e-6);
    EXPECT_NEAR(row.capacitor_rms_kv, row.results.reactance_ohm * current / 1000,
                row.capacitor_rms_kv * 1e-6);
    EXPECT_NEAR(row.capacitor_peak_kv, std::sqrt(2.0) * row.capacitor_rms_kv,
                row.capacitor_peak_kv * 1e-6);
    // The screen's figure is √(P·X·Q) with Q = X / 2R: √2 times it is the RMS.
    EXPECT_NEAR(row.capacitor_rms_kv, std::sqrt(2.0) * row.results.voltage_kv,
                row.capacitor_rms_kv * 1e-5);
  }
}

// ---------------------------------------------------------------------------
// The loop's size and the frequencies.

TEST(SweepLoopSize, BecomesTheConductorLengthThePrintedDigitsGive) {
  struct Case {
    LoopShape shape;
    LoopSize kind;
    const char* size;
    const char* length;
  };
  // A side is multiplied by 8 or 4 and a loop diameter by pi, then the product is taken back to
  // its printed digits. The octagon side .3333333 shows it: eight times its single value is about
  // 2.66666651, which prints as 2.666667, and the result must be the single that this text
  // converts to, not the raw product.
  const Case cases[] = {
      {LoopShape::circle, LoopSize::length, "3.3", "3.3"},
      {LoopShape::square, LoopSize::length, "3.3", "3.3"},
      {LoopShape::circle, LoopSize::loop_diameter, "1", "3.141593"},
      {LoopShape::circle, LoopSize::loop_diameter, ".9549297", "3"},
      {LoopShape::octagon, LoopSize::side, ".375", "3"},
      {LoopShape::octagon, LoopSize::side, ".3333333", "2.666667"},
      {LoopShape::square, LoopSize::side, ".75", "3"},
      {LoopShape::square, LoopSize::side, "1.234567", "4.938268"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto length = conductor_length(c.shape, c.kind, typed(c.size));
    ASSERT_TRUE(length.has_value());
    EXPECT_EQ(bits(*length), bits(typed(c.length)));
  }
  // Both products pass the largest single, about 3.4E38: pi x 2E38 is about 6.3E38 and 8 x 1E38 is
  // 8E38. The result is then empty, not infinite.
  EXPECT_FALSE(conductor_length(LoopShape::circle, LoopSize::loop_diameter, 2e38f).has_value());
  EXPECT_FALSE(conductor_length(LoopShape::octagon, LoopSize::side, 1e38f).has_value());
}

TEST(SweepFrequencies, StepFromOneDecimalToTheNextUpToTheLastIncluded) {
  const FrequencySteps hf = stepped_frequencies(3.5f, 29.7f, 0.1f, max_sweep_rows);
  ASSERT_EQ(hf.error, "");
  // From 3.5 to 29.7 there are 262 steps of 0.1, and the first frequency makes 263. Index 130 lies
  // 13.0 above the start; adding a single 0.1 again and again would drift from these decimals, so
  // the bits are compared.
  ASSERT_EQ(hf.frequencies_mhz.size(), 263u);
  EXPECT_EQ(bits(hf.frequencies_mhz[1]), bits(typed("3.6")));
  EXPECT_EQ(bits(hf.frequencies_mhz[130]), bits(typed("16.5")));
  EXPECT_EQ(bits(hf.frequencies_mhz.back()), bits(typed("29.7")));

  struct Case {
    const char *from, *to, *step;
    std::vector<std::string> frequencies;
  };
  // A range ends at the last step that does not pass its end: 1.9 + .3 is 2.2, so 2 itself is not
  // added, while 28 + 2 x .85 lands on 29.7 and is kept. Going from -.2 to .2 must meet 0 itself
  // and not a small remainder.
  const Case cases[] = {
      {"1", "2", ".3", {"1", "1.3", "1.6", "1.9"}},
      {"7", "7", ".1", {"7"}},
      {"-.2", ".2", ".1", {"-.2", "-.1", "0", ".1", ".2"}},
      {"14", "14.0025", ".001", {"14", "14.001", "14.002"}},
      {"3.55", "3.8", ".1", {"3.55", "3.65", "3.75"}},
      {"28", "29.7", ".85", {"28", "28.85", "29.7"}},
      {"1E-03", "3E-03", "1E-03", {".001", ".002", ".003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to + " step " + c.step);
    const FrequencySteps steps =
        stepped_frequencies(typed(c.from), typed(c.to), typed(c.step), max_sweep_rows);
    EXPECT_EQ(steps.error, "");
    EXPECT_EQ(texts(steps.frequencies_mhz), c.frequencies);
  }
  // The limit counts rows, not steps: 1, 1.25, 1.5, 1.75 and 2 are five rows, refused at four and
  // accepted at five.
  EXPECT_NE(stepped_frequencies(1, 2, 0.25f, 4).error, "") << "five rows, four allowed";
  EXPECT_EQ(stepped_frequencies(1, 2, 0.25f, 5).frequencies_mhz.size(), 5u);
}

TEST(SweepFrequencies, BandsAreTheEdgesTheThreeRegionsShare) {
  struct Case {
    const char* name;
    std::vector<std::string> edges_and_centre;
  };
  // With no step given, a band yields its lower edge, its middle and its upper edge: for 80, (3.5
  // + 3.8) / 2 = 3.65. The order of the table is checked too.
  const Case cases[] = {
      {"160", {"1.81", "1.905", "2"}},   {"80", {"3.5", "3.65", "3.8"}},
      {"40", {"7", "7.1", "7.2"}},       {"30", {"10.1", "10.125", "10.15"}},
      {"20", {"14", "14.175", "14.35"}}, {"17", {"18.068", "18.118", "18.168"}},
      {"15", {"21", "21.225", "21.45"}}, {"12", {"24.89", "24.94", "24.99"}},
      {"10", {"28", "28.85", "29.7"}},
  };
  // Stops the test on a different count, since the loop indexes both lists together.
  ASSERT_EQ(amateur_bands().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(amateur_bands()[i].name, c.name);
    const AmateurBand* band = find_band(c.name);
    ASSERT_NE(band, nullptr) << c.name;
    EXPECT_EQ(texts(band_frequencies(*band, std::nullopt, max_sweep_rows).frequencies_mhz),
              c.edges_and_centre)
        << c.name;
  }
  // Names must match in full, without a unit; otherwise the result is null.
  EXPECT_EQ(find_band("6"), nullptr);
  EXPECT_EQ(find_band("40m"), nullptr);

  const AmateurBand& forty = *find_band("40");
  EXPECT_EQ(texts(band_frequencies(forty, 0.05f, max_sweep_rows).frequencies_mhz),
            (std::vector<std::string>{"7", "7.05", "7.1", "7.15", "7.2"}));
  // Unlike a plain range, a band has its upper edge added when the steps miss it: after 7.18 comes
  // 7.21, past the end, so 7.2 closes the list. With .05 the steps reach 7.2 themselves and it
  // appears once.
  EXPECT_EQ(texts(band_frequencies(forty, 0.03f, max_sweep_rows).frequencies_mhz),
            (std::vector<std::string>{"7", "7.03", "7.06", "7.09", "7.12", "7.15", "7.18", "7.2"}));
  EXPECT_EQ(texts(band_frequencies(forty, 1, max_sweep_rows).frequencies_mhz),
            (std::vector<std::string>{"7", "7.2"}));
  EXPECT_NE(band_frequencies(forty, 0.03f, 7).error, "") << "the upper edge is an eighth row";
}

// ---------------------------------------------------------------------------
// The summary of a band or range.

TEST(SweepSummary, KeepsTheCapacitorRangeTheHighestPeakTheFaultsAndTheRowsNotTunable) {
  const SweepCalculator calculator(loop_of({"4", "22", "14.2", "100", "1"}));
  SweepSummary summary;
  EXPECT_FALSE(summary.computed());
  summary.add(calculator.row(0));
  EXPECT_FALSE(summary.computed()) << "a faulted row has no figures to sum up";
  std::vector<SweepRow> rows;
  for (const float frequency : {14.2f, 7.1f, 29.7f}) {
    rows.push_back(calculator.row(frequency));
    summary.add(rows.back());
  }
  // The counts and ranges below rest on this: 4 m of conductor cannot be tuned at 29.7 MHz.
  ASSERT_FALSE(rows[2].tunable);
  EXPECT_TRUE(summary.computed());
  EXPECT_TRUE(summary.any_tunable());
  // The four rows are one faulted, one not tunable and two tunable; a faulted row is not counted
  // as not tunable as well.
  EXPECT_EQ(summary.rows, 4u);
  EXPECT_EQ(summary.faults, 1u);
  EXPECT_EQ(summary.not_tunable, 1u);
  // The faulted row at 0 MHz still belongs to the span of frequencies.
  EXPECT_EQ(summary.from_mhz, 0.0f);
  EXPECT_EQ(summary.to_mhz, 29.7f);
  // The row that cannot be tuned is left out of the ranges.
  EXPECT_EQ(summary.min_corrected_capacitance_pf, rows[0].results.corrected_capacitance_pf);
  EXPECT_EQ(summary.max_corrected_capacitance_pf, rows[1].results.corrected_capacitance_pf);
  EXPECT_EQ(summary.max_capacitor_peak_kv,
            std::max(rows[0].capacitor_peak_kv, rows[1].capacitor_peak_kv));
  // This mark can only come from the row left out of the ranges: 14.2 MHz puts 4 m at about .19 of
  // a wavelength and 7.1 MHz at half that.
  EXPECT_TRUE(summary.over_third_wavelength) << "29.7 MHz is past a third of 4 m";

  SweepSummary untunable;
  untunable.add(rows[2]);
  // Figures exist, so the summary is computed although it has no capacitance range to give.
  EXPECT_TRUE(untunable.computed());
  EXPECT_FALSE(untunable.any_tunable());
}

}  // namespace
}  // namespace vortano
