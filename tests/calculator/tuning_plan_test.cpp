/*
 * Feeds groups of swept rows to a TuningPlan and compares its totals, written as display text,
 * with a table. For one loop, a SweepCalculator computes each row, capacitor_fit judges it against
 * the capacitor at hand, and both go into the group opened last. The plan's finish then takes the
 * same calculator to settle where tuning stops, and only afterwards are the totals read. A second
 * test checks that frequency straight from two rows, without a plan.
 */
#include "calculator/tuning_plan.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "console/entry_conversion.h"
#include "console/number_display.h"
#include "runtime/float_environment.h"

namespace vortano {
namespace {

float typed(const std::string& text) {
  return *typed_number(text);
}

// An empty value becomes the same "none" that the table uses.
std::string shown(const std::optional<float>& value) {
  return value ? figure_text(*value) : "none";
}

struct PlanCase {
  const char* what;
  const char *length, *conductor;
  std::vector<std::vector<std::string>> groups;  // the frequencies of each
  BuildersCapacitor capacitor;
  // "min-max ratio", "peak at MHz, current", "none" where no row tunes.
  std::string capacitance, voltage;
  std::size_t faults, not_tunable;
  std::string not_tunable_from;
  // Per group: "whole", "part FROM-TO", "none" (with a range), then the
  // least margin (with a rating).
  std::vector<std::string> coverage;
};

// Builds only the parts the capacitor allows: range and rating give "part 7-7.1, .994005", a
// rating alone gives just the margin, and neither gives an empty text. The margin is "none" where
// the group has no tunable row.
std::string coverage_text(const BandCoverage& band, const BuildersCapacitor& capacitor) {
  std::string text;
  if (capacitor.has_range()) {
    switch (band.coverage()) {
      case BandCoverage::Coverage::whole:
        text = "whole";
        break;
      case BandCoverage::Coverage::part:
        text = "part " + figure_text(band.tuned_from_mhz) + "-" + figure_text(band.tuned_to_mhz);
        break;
      case BandCoverage::Coverage::none:
        text = "none";
        break;
    }
  }
  if (capacitor.rating_kv) text += (text.empty() ? "" : ", ") + shown(band.least_margin);
  return text;
}

class Plans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plans, SumUpTheRowsThatCanBeTunedAndTheCapacitorsCover) {
  const PlanCase& c = GetParam();
  init_float_environment();
  SweepLoop loop;
  loop.length_m = loop.size_m = typed(c.length);
  loop.conductor_mm = typed(c.conductor);
  const SweepCalculator calculator(loop);
  TuningPlan plan(c.capacitor);
  for (const auto& group : c.groups) {
    // Each group opens one entry in bands(), which the coverage texts match by position.
    plan.start_group(nullptr);
    for (const std::string& frequency : group) {
      const SweepRow row = calculator.row(typed(frequency));
      plan.add(row, capacitor_fit(row, c.capacitor));
    }
  }
  // Must follow the last row. It needs the calculator because the edge of tuning usually lies
  // between or outside the rows given.
  plan.finish(calculator);

  EXPECT_EQ(plan.any_tunable() ? figure_text(plan.min_corrected_capacitance_pf()) + "-" +
                                     figure_text(plan.max_corrected_capacitance_pf()) + " " +
                                     shown(plan.capacitance_ratio())
                               : "none",
            c.capacitance);
  // The highest current need not belong to the row with the highest peak: in the worked example
  // the peak is at 14.2 MHz, while 53.30665 A flows at 7.1 MHz.
  EXPECT_EQ(plan.any_tunable()
                ? figure_text(plan.max_peak_kv()) + " at " + figure_text(plan.max_peak_mhz()) +
                      ", " + figure_text(plan.max_current_a())
                : "none",
            c.voltage);
  EXPECT_EQ(plan.faults(), c.faults);
  EXPECT_EQ(plan.not_tunable(), c.not_tunable);
  EXPECT_EQ(shown(plan.not_tunable_from_mhz()), c.not_tunable_from);
  std::vector<std::string> coverage;
  for (const BandCoverage& band : plan.bands())
    coverage.push_back(coverage_text(band, c.capacitor));
  EXPECT_EQ(coverage, c.coverage);
}

// With no range and no rating, coverage_text stays empty for each group.
const BuildersCapacitor no_capacitor{};

// The ratio is largest over smallest capacitance: 210.4508 / 46.55926 = 4.520063. The margin is
// rating over peak: 10 / 8.199154 = 1.219638, and a rating of 8.15 kV gives .994005, below 1, so
// it arcs. In that case the band is covered only in part because 7.2 MHz needs 21.13921 pF and the
// capacitor goes down to 22; its row at 0 MHz counts as a fault and leaves the coverage alone. The
// edge 9.749758 is the same whether rows lie on both sides of it or only above.
INSTANTIATE_TEST_SUITE_P(
    Loops, Plans,
    ::testing::Values(PlanCase{"the worked example",
                               "3",
                               "22",
                               {{"14.2", "7.1"}},
                               no_capacitor,
                               "46.55926-210.4508 4.520063",
                               "8.267546 at 14.2, 53.30665",
                               0,
                               0,
                               "none",
                               {""}},
                      // A circle 3 m across of 12 mm tube: tunable on 40 m, not on 30 m,
                      // the corrected capacitance crossing zero between them.
                      PlanCase{"a loop that stops being tunable",
                               "9.424778",
                               "12",
                               {{"7", "7.1", "7.2"}, {"10.1", "10.125", "10.15"}},
                               BuildersCapacitor{7.0f, 250.0f, 10.0f},
                               "21.13921-23.83406 1.127482",
                               "8.199154 at 7, 12.54341",
                               0,
                               3,
                               "9.749758",
                               {"whole, 1.219638", "none, none"}},
                      PlanCase{"a capacitor that covers a band in part, and arcs",
                               "9.424778",
                               "12",
                               {{"7", "7.1", "7.2", "0"}},
                               BuildersCapacitor{22.0f, 30.0f, 8.15f},
                               "21.13921-23.83406 1.127482",
                               "8.199154 at 7, 12.54341",
                               1,
                               0,
                               "none",
                               {"part 7-7.1, .994005"}},
                      // No row tunes: the edge is found below the rows.
                      PlanCase{"no tunable row",
                               "9.424778",
                               "12",
                               {{"14", "14.35"}},
                               BuildersCapacitor{1.0f, 2.0f, std::nullopt},
                               "none",
                               "none",
                               0,
                               2,
                               "9.749758",
                               {"none"}},
                      PlanCase{"every row faulted",
                               "3",
                               "0",
                               {{"7.1", "14.2"}},
                               BuildersCapacitor{std::nullopt, std::nullopt, 10.0f},
                               "none",
                               "none",
                               2,
                               0,
                               "none",
                               {"none"}}),
    [](const auto& info) {
      // Spaces and commas become underscores, since GoogleTest does not take them in a name.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// The edge is the least frequency of the display's digits that cannot be
// tuned: the text one digit below it can.
TEST(TuningPlan, TheEdgeIsTheFirstShownFrequencyThatCannotBeTuned) {
  init_float_environment();
  SweepLoop loop;
  loop.length_m = loop.size_m = typed("9.424778");
  loop.conductor_mm = 12;
  const SweepCalculator calculator(loop);
  // The two texts differ by one in the seventh digit, 1E-06 MHz, slightly more than the spacing of
  // singles between 8 and 16, so they convert to different values.
  EXPECT_FALSE(calculator.row(typed("9.749758")).tunable);
  EXPECT_TRUE(calculator.row(typed("9.749757")).tunable);
}

}  // namespace
}  // namespace vortano
