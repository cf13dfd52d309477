// Entries the calculator does not check: the faults they cause, and those
// that go through without one.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "calculator/figure_table.h"
#include "calculator/loop_calculator.h"
#include "calculator/loop_report.h"
#include "calculator_fixture.h"
#include "runtime/float_environment.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_os.h"

namespace vortano {
namespace {

using testing::CalculatorRun;

// lines_shown counts the results lines complete before the fault, so 0 means that not even the
// first figure is printed. The tests index entries 0 to 3, so a case must hold all four texts.
struct FaultCase {
  const char* what;
  std::vector<std::string> entries;  // length, diameter, frequency, power
  const char* message;
  std::size_t lines_shown;
};

class FaultTable : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, ReportFollowsTheCompleteLinesBeforeTheFailingFigure) {
  const FaultCase& fault = GetParam();
  CalculatorRun run(false);
  const auto& e = fault.entries;
  // The run must still return 0: a fault ends in a printed report, not in an error result.
  EXPECT_EQ(run.run({e[0], e[1], e[2], e[3], "1", "n"}), 0);
  const std::string& out = run.output();

  const std::size_t heading = out.find("RISULTATI");
  ASSERT_NE(heading, std::string::npos);
  const std::string results = out.substr(heading);
  for (std::size_t i = 0; i < screen_figures.size(); ++i) {
    // Checks both directions at once: with lines_shown at 2, labels 0 and 1 must be there and the
    // later ones missing.
    EXPECT_EQ(results.find(screen_figures[i].label) != std::string::npos, i < fault.lines_shown)
        << fault.what << ": line " << i + 1;
  }
  // The report's own line break leaves an empty line after the last
  // complete line (the first pass's beep may stand between them).
  const std::string report =
      std::string("\r\n") + fault.message + " nel modulo VORTM2   all'indirizzo ";
  // The size check below counts on from here, nine characters of address and two that close the
  // report, so the address may have any value.
  const std::size_t at = out.find(report);
  ASSERT_NE(at, std::string::npos) << fault.what << "\n" << out.substr(heading);
  // Nothing of the calculator follows the report line.
  EXPECT_EQ(out.size(), at + report.size() + 9 + 2) << fault.what;
  EXPECT_EQ(out.find("Vuoi calcolare"), std::string::npos);
}

// A second zero changes the message: diameter 0 alone divides by zero, but with frequency or
// length 0 as well the report is Overflow, again after one line.
INSTANTIATE_TEST_SUITE_P(
    Entries, FaultTable,
    ::testing::Values(
        FaultCase{"diameter 0", {"3", "0", "14.2", "100"}, "Divisione per zero", 1},
        FaultCase{"diameter and frequency 0", {"3", "0", "0", "100"}, "Overflow", 1},
        FaultCase{"diameter and length 0", {"0", "0", "14.2", "100"}, "Overflow", 1},
        FaultCase{"frequency 0", {"3", "22", "0", "100"}, "Overflow", 2},
        FaultCase{"length 0", {"0", "22", "14.2", "100"}, "Overflow", 2},
        FaultCase{"frequency negative",
                  {"3", "22", "-14.2", "100"},
                  "Chiamata di funzione non lecita",
                  1},
        FaultCase{
            "length negative", {"-3", "22", "14.2", "100"}, "Chiamata di funzione non lecita", 4},
        FaultCase{
            "diameter negative", {"3", "-22", "14.2", "100"}, "Chiamata di funzione non lecita", 4},
        FaultCase{"length negative, efficiency negative",
                  {"-3", "22", "7.1", "100"},
                  "Chiamata di funzione non lecita",
                  3},
        FaultCase{"radiation resistance 0 in single",
                  {"3", "22", "1E-12", "100"},
                  "Chiamata di funzione non lecita",
                  3},
        FaultCase{
            "power negative", {"3", "22", "14.2", "-100"}, "Chiamata di funzione non lecita", 8},
        FaultCase{"figure beyond single", {"1E10", "22", "14.2", "100"}, "Overflow", 0}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores here, and the names must differ:
      // "diameter 0" becomes diameter_0.
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(FaultTable, DifferentFailingStepsHaveDifferentAddresses) {
  // Cuts the nine characters of address from the end of the output, before the two that close the
  // report. It suits only entries that fault, since the report is then the last thing printed.
  auto address_of = [](std::vector<std::string> e) {
    CalculatorRun run(false);
    run.run({e[0], e[1], e[2], e[3], "1"});
    const std::string& out = run.output();
    return out.substr(out.size() - 11, 9);
  };
  const std::string zero_diameter = address_of({"3", "0", "14.2", "100"});
  // Without this repeat, the differences below could come from the run and not from the step.
  EXPECT_EQ(zero_diameter, address_of({"3", "0", "14.2", "100"}));
  EXPECT_NE(zero_diameter, address_of({"3", "22", "-14.2", "100"}));
  EXPECT_NE(zero_diameter, address_of({"3", "22", "14.2", "-100"}));
  // Both runs report Overflow, so the address is what tells their steps apart.
  EXPECT_NE(address_of({"3", "22", "0", "100"}), address_of({"1E10", "22", "14.2", "100"}));
}

// Entries that go through the formulas without a fault.
class UncheckedEntries : public ::testing::Test {
 protected:
  static LoopResults compute(float length_m, float diameter_mm, float frequency, float power) {
    return testing::compute_figures(length_m, diameter_mm, frequency, power);
  }
};

// Either entry negative alone faults after four lines; with both negative the figures are all
// reached.
TEST_F(UncheckedEntries, BothLengthAndDiameterNegative) {
  const LoopResults plain = compute(3, 22, 14.2f, 100);
  const LoopResults negative = compute(-3, -22, 14.2f, 100);
  EXPECT_EQ(negative.radiation_resistance, plain.radiation_resistance);
  EXPECT_EQ(negative.loss_resistance, plain.loss_resistance);
  EXPECT_EQ(negative.efficiency_percent, plain.efficiency_percent);
  EXPECT_EQ(negative.efficiency_db, plain.efficiency_db);
  // The voltage is the root of power times reactance times quality factor; the last two both
  // change sign, so the product stays as it was.
  EXPECT_EQ(negative.voltage_kv, plain.voltage_kv);
  // Exact equality holds because turning a sign does not round.
  EXPECT_EQ(negative.inductance_uh, -plain.inductance_uh);
  EXPECT_EQ(negative.reactance_ohm, -plain.reactance_ohm);
  EXPECT_EQ(negative.quality_factor, -plain.quality_factor);
  EXPECT_EQ(negative.bandwidth_khz, -plain.bandwidth_khz);
  EXPECT_EQ(negative.tuning_capacitance_pf, -plain.tuning_capacitance_pf);
  EXPECT_EQ(negative.distributed_capacitance_pf, -plain.distributed_capacitance_pf);
  EXPECT_EQ(negative.corrected_capacitance_pf, -plain.corrected_capacitance_pf);
}

// The length of 0.1 m equals the conductor's 100 mm diameter, and the inductance comes out below
// zero along with the figures that follow its sign. The voltage stays positive because reactance
// and quality factor are both negative.
TEST_F(UncheckedEntries, LoopShortBesideItsConductor) {
  const LoopResults short_loop = compute(0.1f, 100, 14.2f, 100);
  EXPECT_LT(short_loop.inductance_uh, 0);
  EXPECT_LT(short_loop.reactance_ohm, 0);
  EXPECT_LT(short_loop.quality_factor, 0);
  EXPECT_LT(short_loop.bandwidth_khz, 0);
  EXPECT_LT(short_loop.tuning_capacitance_pf, 0);
  EXPECT_LT(short_loop.corrected_capacitance_pf, 0);
  EXPECT_GT(short_loop.voltage_kv, 0);
}

// Zero is the limit that passes: power is a factor under the root, so the voltage is exactly 0,
// while -100 faults in the table above.
TEST_F(UncheckedEntries, PowerZeroGivesNoVoltage) {
  EXPECT_EQ(compute(3, 22, 14.2f, 0).voltage_kv, 0.0f);
}

}  // namespace
}  // namespace vortano
