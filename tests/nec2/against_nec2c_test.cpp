// The physics model against nec2c itself, on a small table of loops, and
// the engine's rows against a deck run by hand. nec2c must be installed
// (tools/install-deps test).
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "nec2/nec_deck.h"
#include "nec2/nec_engine.h"
#include "physics/physics_model.h"
#include "platform/process_runner.h"

namespace vortano::nec2 {
namespace {

using physics::LoopDesign;
using physics::LoopFigures;
using physics::Shape;

// Compares three ways to the same loop figures: PhysicsModel, Nec2Engine, and nec2c run directly
// on a deck from write_deck. The engine reaches nec2c through a ProcessRunner that each test opens
// first and keeps for its whole length, since the engine is handed a bare pointer. Designs go in
// as a vector, and the figures that come back are matched to them by index. The last test swaps
// the deck or the program's name to bring out the engine's errors, which arrive as ModelError.
constexpr double c0 = 299792458.0;

// Solves wavelengths = length x frequency / c0 for the frequency, so that a case can be stated by
// its electrical size: 1 m at 0.05 wavelengths gives about 14.99 MHz. The length must not be zero.
LoopDesign at_wavelengths(Shape shape, double length, double conductor, double wavelengths) {
  return {.shape = shape,
          .perimeter_m = length,
          .conductor_diameter_m = conductor,
          .frequency_hz = wavelengths * c0 / length};
}

TEST(AgainstNec2c, PhysicsModelWithinItsStatedTolerance) {
  // Each shape; short and long, thin and thick; 0.05 to 0.3 wavelengths:
  // loops of make validate's table.
  std::vector<LoopDesign> designs;
  // Five loops for each of three shapes, 15 designs. The 0.30 rows lie past a quarter wavelength
  // and so put the wider tolerances to use.
  for (const Shape shape : {Shape::circle, Shape::octagon, Shape::square}) {
    designs.push_back(at_wavelengths(shape, 1, 0.022, 0.05));
    designs.push_back(at_wavelengths(shape, 1, 0.040, 0.09));
    designs.push_back(at_wavelengths(shape, 3, 0.010, 0.15));
    designs.push_back(at_wavelengths(shape, 8, 0.040, 0.25));
    designs.push_back(at_wavelengths(shape, 5, 0.022, 0.30));
  }
  auto runner = platform::open_process_runner();
  ASSERT_TRUE(runner);
  Nec2Engine engine(runner.get());
  physics::PhysicsModel model;
  const auto nec = engine.figures(designs);
  const auto physics = model.figures(designs);
  // The tolerances doc/DEVELOPING.md states ("The physics model"): up to
  // 0.25 wavelengths, and from there to 0.33.
  struct Tolerance {
    const char* figure;
    // A pointer to member lets one loop read the same figure from both results; checking another
    // figure takes only another row in the table.
    double LoopFigures::*member;
    double up_to_quarter, beyond;  // %
  };
  const Tolerance tolerances[] = {
      {"radiation resistance", &LoopFigures::radiation_resistance_ohm, 5, 7},
      {"loss resistance", &LoopFigures::loss_resistance_ohm, 5, 9},
      {"efficiency", &LoopFigures::efficiency_percent, 5, 5},
      {"inductance", &LoopFigures::inductance_uh, 5, 5},
      {"reactance", &LoopFigures::reactance_ohm, 5, 5},
      {"Q", &LoopFigures::quality_factor, 5, 5},
      {"bandwidth", &LoopFigures::bandwidth_khz, 5, 5},
      {"corrected capacitance", &LoopFigures::corrected_capacitance_pf, 5, 5},
  };
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const double w = nec[i].perimeter_wavelengths;
    for (const auto& t : tolerances) {
      SCOPED_TRACE(std::string(t.figure) + " shape " +
                   std::to_string(static_cast<int>(designs[i].shape)) + " " +
                   std::to_string(designs[i].perimeter_m) + " m at " + std::to_string(w));
      // Signed percentage off the engine's value, which is the reference: 1.04 against 1.00 gives
      // 4, and 0.96 gives -4. At 0.30 wavelengths the radiation resistance may be 7 % off and the
      // loss resistance 9 %, either way.
      const double deviation = 100 * (physics[i].*t.member / (nec[i].*t.member) - 1);
      EXPECT_LE(std::abs(deviation), w <= 0.25 ? t.up_to_quarter : t.beyond);
    }
  }
}

TEST(AgainstNec2c, EngineRowsAreThoseOfADeckRunByHand) {
  const LoopDesign example{.perimeter_m = 3, .conductor_diameter_m = 0.022, .frequency_hz = 14.2e6};
  auto runner = platform::open_process_runner();
  ASSERT_TRUE(runner);
  Nec2Engine engine(runner.get());
  const std::vector<LoopDesign> designs{example};
  const LoopFigures row = engine.figures(designs).front();

  const std::vector<double> f{14.2e6};
  // The arguments have nec2c read the deck from its standard input and report on its standard
  // output, so the run needs no files of its own.
  const auto by_hand =
      runner->run("nec2c", {"-i/dev/stdin", "-o/dev/stdout"}, write_deck(example, f));
  ASSERT_EQ(by_hand.status, 0);
  const auto s = read_output(by_hand.output, 1).front();
  // The current is a peak value, so P = I² R / 2 and each resistance is its power over I² / 2:
  // 0.05 W at 1 A is 0.1 ohm.
  const double half_i2 = s.current_a * s.current_a / 2;
  EXPECT_NEAR(row.radiation_resistance_ohm, s.radiated_power_w / half_i2, 1e-9);
  EXPECT_NEAR(row.loss_resistance_ohm, s.structure_loss_w / half_i2, 1e-9);
  EXPECT_NEAR(row.reactance_ohm, s.impedance_ohm.imag(), 1e-6);
  EXPECT_NEAR(row.efficiency_percent,
              100 * s.radiated_power_w / (s.radiated_power_w + s.structure_loss_w), 1e-6);
  // And near what NEC-2 gives for the worked example.
  EXPECT_NEAR(row.radiation_resistance_ohm, 0.1012, 0.001);
  // The hand run depends on write_deck and read_output too. Fixed figures do not move with those
  // functions, so a change that shifts both sides alike still shows here.
  EXPECT_NEAR(row.reactance_ohm, 224.1, 0.5);
}

TEST(AgainstNec2c, RowsSideBySideInOrderWithProgress) {
  std::vector<LoopDesign> designs;
  for (const double mhz : {3.6, 7.1, 10.1, 14.2, 18.1, 21.2}) {
    designs.push_back({.perimeter_m = 2, .conductor_diameter_m = 0.022, .frequency_hz = mhz * 1e6});
  }
  auto runner = platform::open_process_runner();
  Nec2Engine side_by_side(runner.get(), "nec2c", 3), one_by_one(runner.get(), "nec2c", 1);
  std::vector<std::size_t> told;
  // Appends without a lock, so the test counts on progress calls that do not overlap, even with
  // the engine set to 3.
  side_by_side.on_progress([&](std::size_t done, std::size_t total) {
    EXPECT_EQ(total, designs.size());
    told.push_back(done);
  });
  const auto a = side_by_side.figures(designs), b = one_by_one.figures(designs);
  ASSERT_EQ(a.size(), designs.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_DOUBLE_EQ(a[i].reactance_ohm, b[i].reactance_ohm);
    // Each design has its own frequency, so a row in the wrong place fails here: at 14.2 MHz the 2
    // m loop must show about 0.0947 wavelengths.
    EXPECT_NEAR(a[i].perimeter_wavelengths, 2 * designs[i].frequency_hz / c0, 1e-12);
  }
  // back() needs an element, hence the ASSERT. The counts may repeat but not fall, and the last
  // must be the full total.
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), designs.size());
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
}

// nec2c itself on a deck it refuses, and a program that is not there.
class Garbling final : public platform::ProcessRunner {
 public:
  explicit Garbling(platform::ProcessRunner& real) : real_(real) {}
  platform::ProcessOutcome run(const std::string& program,
                               const std::vector<std::string>& arguments,
                               std::string_view) override {
    // Keeps the program and arguments but drops the caller's deck for one whose only wire has no
    // segments, no length and no radius, so it is nec2c itself that refuses.
    return real_.run(program, arguments, "CM\nCE\nGW 1 0 0 0 0 0 0 0 0\nGE 0\nEN\n");
  }

 private:
  platform::ProcessRunner& real_;
};

TEST(AgainstNec2c, RefusedDeckAndMissingProgram) {
  auto runner = platform::open_process_runner();
  const std::vector<LoopDesign> designs{
      {.perimeter_m = 3, .conductor_diameter_m = 0.022, .frequency_hz = 14.2e6}};
  Garbling garbling(*runner);
  Nec2Engine refused(&garbling);
  try {
    refused.figures(designs);
    ADD_FAILURE() << "no error";
  } catch (const physics::ModelError& e) {
    // rfind from position 0 tests the start of the text only, leaving the status number and what
    // follows it free.
    EXPECT_EQ(std::string(e.what()).rfind("nec2c refused the deck (status ", 0), 0U) << e.what();
  }
  // The whole message is compared, and it must begin with the program name given here, while the
  // install hint still speaks of nec2c.
  Nec2Engine missing(runner.get(), "vortano-no-such-nec2c");
  try {
    missing.figures(designs);
    ADD_FAILURE() << "no error";
  } catch (const physics::ModelError& e) {
    EXPECT_STREQ(e.what(),
                 "vortano-no-such-nec2c not found: install it (Debian: apt install nec2c)");
  }
}

}  // namespace
}  // namespace vortano::nec2
