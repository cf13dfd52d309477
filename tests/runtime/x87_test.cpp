// The x87 backend's own duties: the unit's control word and flags, which
// the rules of float_test.cpp rely on.
#include "runtime/x87.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/extended.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"
#include "tests/runtime/extended_values.h"

namespace vortano {
namespace {

using testing::error_of;
using testing::infinity;
using testing::same_extended;

// Clearing the precision field first lets 0x0200 alone decide it: bits 8 and 9 become 10, a 53-bit
// significand. The other bits stay as in the run setting.
constexpr std::uint16_t double_precision = (x87::run_control_word & ~x87::precision_field) | 0x0200;

// A test may change the control word, but has to call init_float_environment() again before it
// ends, or TearDown fails. Inexact and underflow are not checked there, since ordinary rounding
// can raise them.
class X87Test : public ::testing::Test {
 protected:
  void SetUp() override { init_float_environment(); }
  void TearDown() override {
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0)
        << "a fault flag is left pending";
    EXPECT_EQ(x87::control_word(), x87::run_control_word);
  }
};

// Settings that other code in the process might leave: some change every
// figure, others only what a fault does.
TEST_F(X87Test, SelfTestFailsUnderOtherSettings) {
  // A set mask bit holds a trap back, so taking the overflow bit out of the word turns that trap
  // on.
  const std::uint16_t other_settings[] = {
      double_precision,
      x87::run_control_word | 0x0400,  // rounding down
      x87::run_control_word & ~x87::affine_infinities,
      x87::run_control_word & ~x87::overflow,  // overflow trapped
  };
  for (const std::uint16_t control_word : other_settings) {
    x87::set_control_word(control_word);
    EXPECT_FALSE(float_environment_self_test()) << std::hex << control_word;
    // Puts the run settings back for the self-test below, and after the last round for TearDown.
    init_float_environment();
    EXPECT_TRUE(float_environment_self_test());
  }
}

TEST_F(X87Test, InitClearsFlagsAndRegisters) {
  (void)x87::divide(1.0L, 0.0L);
  // Without a flag really pending here, the checks after the init would prove nothing.
  ASSERT_NE(x87::status_word() & x87::zero_divide, 0);
  init_float_environment();
  const std::uint16_t status = x87::status_word();
  EXPECT_EQ(status & x87::all_exceptions, 0);
  // Bits 11 to 13 hold the stack top, 0 when the unit is freshly initialised. One value left
  // pushed would move it to 7 and make this 0x3800.
  EXPECT_EQ(status & 0x3800, 0) << "the register stack top moved";
  EXPECT_EQ(x87::mxcsr() & ~x87::mxcsr_flags, x87::run_mxcsr);
}

using Computation = Extended (*)();

// A checked step's fault clears every flag; a function's leaves no trapped
// kind set, its masked flags sticky as every step's are.
TEST_F(X87Test, FaultsLeaveNoFlagSet) {
  struct Fault {
    Computation computation;
    std::uint16_t cleared;
  };
  const Fault faults[] = {
      {[] { return Extended(1.0f) / Extended(0.0f); }, x87::all_exceptions},
      {[] { return infinity() / Extended(0.0f); }, x87::all_exceptions},
      {[] { return Extended(0.0f) / Extended(0.0f); }, x87::all_exceptions},
      {[] { return square_root(Extended(-1.0f)); }, x87::all_exceptions},
      {[] { return Extended(store_single(testing::ext(1e39))); }, x87::all_exceptions},
      {[] { return power(0.0f, -1.0f); }, x87::faults},
      {[] { return power(2.0f, 40000.0f); }, x87::faults},
      {[] { return natural_log(0.0f); }, x87::faults},
  };
  for (const Fault& fault : faults) {
    EXPECT_NE(error_of(fault.computation), 0);
    EXPECT_EQ(x87::status_word() & fault.cleared, 0);
  }
}

// Flags that code outside the checked steps left behind belong to no step.
TEST_F(X87Test, StaleFlagsDoNotFaultTheNextStep) {
  using Leave = void (*)();
  const Leave leftovers[] = {
      [] { (void)x87::divide(1.0L, 0.0L); },
      [] { (void)x87::divide(0.0L, 0.0L); },
      [] { (void)x87::multiply(std::numeric_limits<long double>::max(), 2.0L); },
  };
  struct StepCase {
    Computation step;
    int error;
  };
  // 1e-40 is below the smallest normal single, about 1.2e-38, yet storing it is expected to give
  // no error.
  const StepCase steps[] = {
      {[] { return Extended(1.0f) + Extended(2.0f); }, 0},
      {[] { return square_root(Extended(2.0f)); }, 0},
      {[] { return Extended(store_single(testing::ext(1e-40))); }, 0},
      // A step that faults reports its own fault, not the one left behind.
      {[] { return Extended(1.0f) / Extended(0.0f); }, 11},
  };
  for (const Leave leave : leftovers) {
    for (const StepCase& c : steps) {
      // Raised anew for each pairing, because the step before may have cleared the flags.
      leave();
      ASSERT_NE(x87::status_word() & x87::faults, 0);
      EXPECT_EQ(error_of(c.step), c.error);
    }
  }
}

// The masked flags a function raises stay, as every step's do; a trapped
// kind's does not.
TEST_F(X87Test, FunctionsRestoreTheCallersSettings) {
  const Extended root_three = power(3.0f, 0.5f);
  x87::set_control_word(double_precision);
  // Computed in extended all the same.
  EXPECT_TRUE(same_extended(root_three, power(3.0f, 0.5f)));
  EXPECT_EQ(x87::control_word(), double_precision);
  EXPECT_EQ(x87::status_word() & x87::faults, 0);
  (void)natural_log(3.0f);
  EXPECT_EQ(x87::control_word(), double_precision);
  EXPECT_EQ(x87::status_word() & x87::faults, 0);
  EXPECT_NE(error_of([] { return power(0.0f, -1.0f); }), 0);
  EXPECT_EQ(x87::control_word(), double_precision);
  init_float_environment();
}

// A trapped kind that a function's own steps raise without a fault (an
// infinite power, as the unit computes it) is not left behind: under
// settings that trap it, the next step of the caller would stop the program.
TEST_F(X87Test, AFlagRaisedInsideAFunctionIsNotLeftBehind) {
  for (const std::uint16_t trapped : {x87::overflow, x87::invalid}) {
    x87::set_control_word(static_cast<std::uint16_t>(x87::run_control_word & ~trapped));
    const Extended r = power(2.0f, 20000.0f);
    EXPECT_EQ(x87::status_word() & x87::faults, 0) << trapped;
    init_float_environment();
    EXPECT_TRUE(std::isinf(r.value()));
  }
}

// Steps 4 and 6 for a positive base, written out with the instructions.
long double two_power_path(long double x, long double y) {
  // For x = 10 and y = 0.5, t is about 1.661, n is 2 and f about -0.339. 2^0.339 is about 1.265,
  // its reciprocal 0.791, and scaling by 2^2 gives 3.162.
  const long double t = x87::y_log2_x(y, x);
  const long double n = x87::round_to_integer(t);
  const long double f = x87::subtract(t, n).value;
  long double r = x87::add(x87::two_power_minus_one(std::fabs(f)), 1.0L).value;
  // The power was taken of |f|, so a negative f needs the reciprocal.
  if (f < 0) r = x87::divide(1.0L, r).value;
  return x87::scale(r, n);
}

TEST_F(X87Test, PowerIsTheUnitsLogarithmAndTwoPowerSteps) {
  for (const float exponent : {-8.0f, -4.0f, 6.0f, 0.5f, -2.75f}) {
    // The comparison is exact, so power() has to round at the same points as the path above, for
    // whole exponents too.
    EXPECT_EQ(power(10.0f, exponent).value(), two_power_path(10, exponent)) << exponent;
  }
  EXPECT_EQ(natural_log(10.0f).value(), x87::y_log2_x(x87::ln2(), 10));
}

}  // namespace
}  // namespace vortano
