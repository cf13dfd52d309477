#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "runtime/code_location.h"
#include "runtime/extended.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"
#include "runtime/x87.h"

namespace vortano {
namespace {

constexpr long double infinity = std::numeric_limits<long double>::infinity();

Extended ext(long double x) {
  return Extended::from_long_double(x);
}

// The error number a step raises, 0 when it returns.
template <typename Step>
int error_of(Step step) {
  try {
    step();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

// Same value and same sign, so +0 and -0 differ.
::testing::AssertionResult same_extended(long double expected, long double actual) {
  if (expected == actual && std::signbit(expected) == std::signbit(actual)) {
    return ::testing::AssertionSuccess();
  }
  char text[80];
  std::snprintf(text, sizeof text, "expected %La, got %La", expected, actual);
  return ::testing::AssertionFailure() << text;
}

class FloatTest : public ::testing::Test {
 protected:
  void SetUp() override { init_float_environment(); }
  void TearDown() override {
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0)
        << "a fault flag is left pending";
    EXPECT_EQ(x87::control_word(), x87::run_control_word);
  }
};

TEST_F(FloatTest, EnvironmentComputesInExtendedPrecision) {
  EXPECT_TRUE(float_environment_self_test());
  // A unit left rounding to double precision must fail the test.
  x87::set_control_word((x87::run_control_word & ~x87::precision_field) | 0x0200);
  EXPECT_FALSE(float_environment_self_test());
  init_float_environment();
  EXPECT_TRUE(float_environment_self_test());
}

TEST_F(FloatTest, InitClearsFlagsAndRegisters) {
  (void)x87::divide(1.0L, 0.0L);
  ASSERT_NE(x87::status_word() & x87::zero_divide, 0);
  init_float_environment();
  const std::uint16_t status = x87::status_word();
  EXPECT_EQ(status & x87::all_exceptions, 0);
  EXPECT_EQ(status & 0x3800, 0) << "the register stack top moved";
  EXPECT_EQ(x87::mxcsr() & ~x87::mxcsr_flags, x87::run_mxcsr);
}

struct FaultCase {
  const char* what;
  Extended (*step)();
  int error;
};

TEST_F(FloatTest, FaultingOperationsRaiseTheirError) {
  const FaultCase cases[] = {
      {"1/0", [] { return Extended(1.0f) / Extended(0.0f); }, 11},
      {"-1/0", [] { return Extended(-1.0f) / Extended(0.0f); }, 11},
      {"inf/0", [] { return ext(infinity) / Extended(0.0f); }, 11},
      {"-inf/-0", [] { return ext(-infinity) / Extended(-0.0f); }, 11},
      {"0/0", [] { return Extended(0.0f) / Extended(0.0f); }, 6},
      {"0*inf", [] { return Extended(0.0f) * ext(infinity); }, 6},
      {"inf-inf", [] { return ext(infinity) - ext(infinity); }, 6},
      {"inf+-inf", [] { return ext(infinity) + ext(-infinity); }, 6},
      {"inf/inf", [] { return ext(infinity) / ext(infinity); }, 6},
      {"max*2", [] { return ext(std::numeric_limits<long double>::max()) * Extended(2.0f); }, 6},
      {"max+max",
       [] {
         const Extended max = ext(std::numeric_limits<long double>::max());
         return max + max;
       },
       6},
      {"1/min", [] { return Extended(1.0f) / ext(0x1p-16392L); }, 6},
      {"sqrt(-1)", [] { return square_root(Extended(-1.0f)); }, 5},
      {"sqrt(-inf)", [] { return square_root(ext(-infinity)); }, 5},
      {"sqrt(-denormal)", [] { return square_root(ext(-0x1p-16400L)); }, 5},
      {"store 1e39", [] { return Extended(store_single(ext(1e39L))); }, 6},
      {"store -1e39", [] { return Extended(store_single(ext(-1e39L))); }, 6},
      // Halfway between the largest single and 2^128 rounds up, to even.
      {"store max+half", [] { return Extended(store_single(ext(0x1.ffffffp127L))); }, 6},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(error_of(c.step), c.error) << c.what;
    EXPECT_EQ(x87::status_word() & x87::all_exceptions, 0) << c.what << " left its flags set";
  }
}

// Flags that code outside the checked steps left behind belong to no step.
TEST_F(FloatTest, StaleFlagsDoNotFaultTheNextStep) {
  using Leave = void (*)();
  const Leave leftovers[] = {
      [] { (void)x87::divide(1.0L, 0.0L); },
      [] { (void)x87::divide(0.0L, 0.0L); },
      [] { (void)x87::multiply(std::numeric_limits<long double>::max(), 2.0L); },
  };
  const FaultCase steps[] = {
      {"add", [] { return Extended(1.0f) + Extended(2.0f); }, 0},
      {"sqrt", [] { return square_root(Extended(2.0f)); }, 0},
      {"store", [] { return Extended(store_single(ext(1e-40L))); }, 0},
      // A step that faults reports its own fault, not the one left behind.
      {"1/0", [] { return Extended(1.0f) / Extended(0.0f); }, 11},
  };
  for (const Leave leave : leftovers) {
    for (const FaultCase& c : steps) {
      leave();
      ASSERT_NE(x87::status_word() & x87::faults, 0);
      EXPECT_EQ(error_of(c.step), c.error) << c.what;
    }
  }
}

struct ValueCase {
  const char* what;
  Extended (*step)();
  long double expected;
};

TEST_F(FloatTest, OperationsRoundOnceToExtended) {
  const ValueCase cases[] = {
      {"5-3", [] { return Extended(5.0f) - Extended(3.0f); }, 2.0L},
      {"3-5", [] { return Extended(3.0f) - Extended(5.0f); }, -2.0L},
      {"6/3", [] { return Extended(6.0f) / Extended(3.0f); }, 2.0L},
      {"3/6", [] { return Extended(3.0f) / Extended(6.0f); }, 0.5L},
      {"1/3", [] { return Extended(1.0f) / Extended(3.0f); }, 0xa.aaaaaaaaaaaaaabp-5L},
      {"(1+2^-63)-1", [] { return (Extended(1.0f) + ext(0x1p-63L)) - Extended(1.0f); }, 0x1p-63L},
      {"-1/inf", [] { return Extended(-1.0f) / ext(infinity); }, -0.0L},
      {"inf*2", [] { return ext(infinity) * Extended(2.0f); }, infinity},
      {"denormals", [] { return ext(0x1p-16440L) * Extended(0.5f); }, 0x1p-16441L},
      {"underflow to 0", [] { return ext(0x1p-16440L) * ext(0x1p-100L); }, 0.0L},
      {"sqrt(2)", [] { return square_root(Extended(2.0f)); }, 0xb.504f333f9de6484p-3L},
      {"sqrt(3)", [] { return square_root(Extended(3.0f)); }, 0xd.db3d742c265539ep-3L},
      {"sqrt(+0)", [] { return square_root(Extended(0.0f)); }, 0.0L},
      {"sqrt(-0)", [] { return square_root(Extended(-0.0f)); }, -0.0L},
      {"sqrt(inf)", [] { return square_root(ext(infinity)); }, infinity},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(error_of(c.step), 0) << c.what;
    EXPECT_TRUE(same_extended(c.expected, c.step().value())) << c.what;
  }
}

struct StoreCase {
  long double value;
  std::uint32_t bits;
};

TEST_F(FloatTest, StoresRoundToSingleWithoutUnderflowFaults) {
  const StoreCase cases[] = {
      {1e-40L, 0x000116C2},  // 1e-40 / 2^-149 = 71362.38: a denormal
      {-1e-40L, 0x800116C2},
      {1e-50L, 0x00000000},
      {-1e-50L, 0x80000000},
      {0x1p-150L, 0x00000000},  // half the least denormal: a tie, to even
      {0x1.8p-149L, 0x00000002},
      {0x1.ffffffp127L - 0x1p80L, 0x7F7FFFFF},   // just below halfway above the largest
      {1.0L + 0x1p-24L, 0x3F800000},             // tie, to even
      {1.0L + 0x1p-24L + 0x1p-60L, 0x3F800001},  // just above the tie
      {1.0L + 3 * 0x1p-24L, 0x3F800002},         // tie, to even upwards
      {infinity, 0x7F800000},
  };
  for (const StoreCase& c : cases) {
    float stored = 0;
    EXPECT_EQ(error_of([&] { stored = store_single(ext(c.value)); }), 0)
        << std::hexfloat << c.value;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), c.bits) << std::hexfloat << c.value;
  }
}

// Where a step faults: at its first checked operation, or after one that
// passed.
CodeLocation fault_location(bool fail_first) {
  enter_code_step(0x100);
  try {
    const Extended a = fail_first ? Extended(0.0f) : Extended(2.0f) * Extended(3.0f);
    (void)(a / Extended(0.0f));
  } catch (const RunError& error) {
    return error.location();
  }
  ADD_FAILURE() << "no fault raised";
  return {};
}

TEST_F(FloatTest, EveryCheckedOperationHasALocationOfItsOwn) {
  const CodeLocation first = fault_location(true);
  const CodeLocation second = fault_location(false);
  EXPECT_EQ(first.segment, code_segment);
  EXPECT_NE(first, second);
  EXPECT_EQ(fault_location(true), first);
  EXPECT_EQ(fault_location(false), second);

  // A function call is one checked step as well.
  enter_code_step(0x100);
  (void)power(2.0f, 0.5f);
  (void)natural_log(2.0f);
  (void)store_single(square_root(2.0f));
  const CodeLocation after_four = current_code_location();
  enter_code_step(0x100);
  (void)(Extended(1.0f) + Extended(1.0f) + Extended(1.0f) + Extended(1.0f) + Extended(1.0f));
  EXPECT_EQ(current_code_location(), after_four);
}

struct PowerCase {
  long double base;
  long double exponent;
  long double expected;
};

TEST_F(FloatTest, PowerGivesExactResultsAndSpecialCases) {
  const PowerCase cases[] = {
      {-2, 3, -8},
      {-2, 2, 4},
      {-2, -3, -0.125L},
      {-0.5L, 1, -0.5L},
      {-1, 0x1p63L + 1, -1},  // the units bit is the last significand bit
      {-1, 0x1p63L, 1},
      {2, 10, 1024},
      {2, -2, 0.25L},
      {0, 2, 0},
      {-0.0L, 3, 0},
      {0, 0, 1},
      {0, -0.0L, 1},
      {5, 0, 1},
      {-5, 0, 1},
      {5, 0x1p-16400L, 1},  // an extended denormal counts as zero
      {1, 0.5L, 1},
      {1, -3, 1},
      {1, 1e30L, 1},
      {1, -1e4000L, 1},
      {1, 0x1p-16000L, 1},
      {2, -40000, 0},
      {2, -32767.5L, 0},
      {2, 20000, infinity},  // below the limit: the scaling saturates
      {2, 32767.4L, infinity},
      {2, -20000, 0},
      {-2, -40001, 0},  // past the limit the sign change is skipped
      {-2, 20001, -infinity},
      {0, infinity, 0},
      {2, -infinity, 0},
      {0.5L, -infinity, 0},
      {infinity, -1, 0},
      {infinity, -infinity, 0},
  };
  for (const PowerCase& c : cases) {
    Extended r;
    EXPECT_EQ(error_of([&] { r = power(ext(c.base), ext(c.exponent)); }), 0)
        << std::hexfloat << c.base << " ^ " << c.exponent;
    EXPECT_TRUE(same_extended(c.expected, r.value()))
        << std::hexfloat << c.base << " ^ " << c.exponent;
  }
}

struct PowerFault {
  long double base;
  long double exponent;
  int error;
};

TEST_F(FloatTest, PowerFaultsRaiseTheirError) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const PowerFault cases[] = {
      {-2, 0.5L, 5},
      {-2, 1.5L, 5},
      {-2, 0x1p64L, 5},
      {-2, -0x1p64L, 5},
      {-1, 0x1p64L + 0x1p1L, 5},
      {-2, 1e30L, 5},
      {-2, infinity, 5},
      {-2, -infinity, 5},
      {0, -1, 5},
      {-0.0L, -1, 5},
      {0, -infinity, 5},
      {infinity, 0, 5},
      {-infinity, 2, 5},
      {-infinity, 0, 5},
      {nan, 1, 5},
      {1, nan, 5},
      {2, 40000, 6},
      {2, 32767.5L, 6},
      {-2, 0x1p63L, 6},
      {2, infinity, 6},
      {0.5L, infinity, 6},
      {infinity, 2, 6},
      {infinity, infinity, 6},
  };
  for (const PowerFault& c : cases) {
    EXPECT_EQ(error_of([&] { return power(ext(c.base), ext(c.exponent)); }), c.error)
        << std::hexfloat << c.base << " ^ " << c.exponent;
    EXPECT_EQ(x87::status_word() & x87::all_exceptions, 0);
  }
}

// Steps 4 and 6 for a positive base, written out with the instructions.
long double two_power_path(long double x, long double y) {
  const long double t = x87::y_log2_x(y, x);
  const long double n = x87::round_to_integer(t);
  const long double f = x87::subtract(t, n).value;
  long double r = x87::add(x87::two_power_minus_one(std::fabs(f)), 1.0L).value;
  if (f < 0) r = x87::divide(1.0L, r).value;
  return x87::scale(r, n);
}

TEST_F(FloatTest, PowersOfTenAreComputedAtEachCall) {
  const std::array<long double, 3> exponents = {-8, -4, 6};
  const std::array<long double, 3> exact = {1e-8L, 1e-4L, 1e6L};
  int inexact = 0;
  for (std::size_t i = 0; i < exponents.size(); ++i) {
    const long double computed = two_power_path(10, exponents[i]);
    for (int call = 0; call < 2; ++call) {
      EXPECT_TRUE(same_extended(computed, power(10.0f, ext(exponents[i])).value()))
          << "10^" << exponents[i];
    }
    EXPECT_LT(std::fabs(computed - exact[i]) / exact[i], 0x1p-58L);
    if (computed != exact[i]) ++inexact;
  }
  // No shortcut to the exact powers: the two-power step misses them.
  EXPECT_GT(inexact, 0);
}

TEST_F(FloatTest, PowerAgreesWithTheRoots) {
  const long double root_two = 0xb.504f333f9de6484p-3L;
  EXPECT_LE(std::fabs(power(2.0f, 0.5f).value() - root_two), 0x1p-63L);
  EXPECT_LE(std::fabs(power(2.0f, -0.5f).value() - root_two / 2), 0x1p-64L);
  EXPECT_LE(std::fabs(power(2.0f, 1.5f).value() - 2 * root_two), 0x1p-61L);
  EXPECT_LE(std::fabs(power(-8.0f, 3.0f).value() + 512), 0x1p-54L);
}

TEST_F(FloatTest, FunctionsRestoreTheCallersSettings) {
  const long double root_three = power(3.0f, 0.5f).value();
  const auto double_precision =
      static_cast<std::uint16_t>((x87::run_control_word & ~x87::precision_field) | 0x0200);
  x87::set_control_word(double_precision);
  // Computed in extended all the same.
  EXPECT_TRUE(same_extended(root_three, power(3.0f, 0.5f).value()));
  EXPECT_EQ(x87::control_word(), double_precision);
  EXPECT_EQ(x87::status_word() & x87::all_exceptions, 0);
  (void)natural_log(3.0f);
  EXPECT_EQ(x87::control_word(), double_precision);
  EXPECT_EQ(x87::status_word() & x87::all_exceptions, 0);
  EXPECT_NE(error_of([] { return power(0.0f, -1.0f); }), 0);
  EXPECT_EQ(x87::control_word(), double_precision);
  init_float_environment();
}

TEST_F(FloatTest, NaturalLogValuesAndFaults) {
  const ValueCase values[] = {
      {"ln 1", [] { return natural_log(1.0f); }, 0.0L},
      {"ln 2", [] { return natural_log(2.0f); }, 0xb.17217f7d1cf79acp-4L},
      {"ln 1/2", [] { return natural_log(0.5f); }, -0xb.17217f7d1cf79acp-4L},
  };
  for (const ValueCase& c : values) {
    EXPECT_TRUE(same_extended(c.expected, c.step().value())) << c.what;
  }
  EXPECT_LE(std::fabs(natural_log(10.0f).value() - 2.30258509299404568402L), 0x1p-62L);

  const FaultCase faults[] = {
      {"ln 0", [] { return natural_log(0.0f); }, 5},
      {"ln -0", [] { return natural_log(-0.0f); }, 5},
      {"ln denormal", [] { return natural_log(ext(0x1p-16400L)); }, 5},
      {"ln -1", [] { return natural_log(-1.0f); }, 5},
      {"ln -inf", [] { return natural_log(ext(-infinity)); }, 5},
      {"ln nan", [] { return natural_log(ext(std::numeric_limits<long double>::quiet_NaN())); }, 5},
      {"ln +inf", [] { return natural_log(ext(infinity)); }, 6},
  };
  for (const FaultCase& c : faults) {
    EXPECT_EQ(error_of(c.step), c.error) << c.what;
    EXPECT_EQ(x87::status_word() & x87::all_exceptions, 0) << c.what;
  }
}

// The loop calculator's figures for one set of entries, evaluated here
// independently, step by step, as its formulas are written.
struct LoopFigures {
  float length_ft, diameter_in, area_sqft, radiation_resistance, loss_resistance,
      efficiency_percent, efficiency_db, inductance_uh, reactance_ohm, quality_factor,
      bandwidth_khz, voltage_kv, tuning_capacitance_pf, distributed_capacitance_pf,
      corrected_capacitance_pf;

  std::array<std::uint32_t, 15> bits() const {
    return {std::bit_cast<std::uint32_t>(length_ft),
            std::bit_cast<std::uint32_t>(diameter_in),
            std::bit_cast<std::uint32_t>(area_sqft),
            std::bit_cast<std::uint32_t>(radiation_resistance),
            std::bit_cast<std::uint32_t>(loss_resistance),
            std::bit_cast<std::uint32_t>(efficiency_percent),
            std::bit_cast<std::uint32_t>(efficiency_db),
            std::bit_cast<std::uint32_t>(inductance_uh),
            std::bit_cast<std::uint32_t>(reactance_ohm),
            std::bit_cast<std::uint32_t>(quality_factor),
            std::bit_cast<std::uint32_t>(bandwidth_khz),
            std::bit_cast<std::uint32_t>(voltage_kv),
            std::bit_cast<std::uint32_t>(tuning_capacitance_pf),
            std::bit_cast<std::uint32_t>(distributed_capacitance_pf),
            std::bit_cast<std::uint32_t>(corrected_capacitance_pf)};
  }
};

constexpr std::array<const char*, 15> figure_names = {"length_ft",
                                                      "diameter_in",
                                                      "area_sqft",
                                                      "radiation",
                                                      "loss",
                                                      "efficiency_percent",
                                                      "efficiency_db",
                                                      "inductance_uh",
                                                      "reactance_ohm",
                                                      "quality_factor",
                                                      "bandwidth_khz",
                                                      "voltage_kv",
                                                      "tuning_capacitance",
                                                      "distributed_capacitance",
                                                      "corrected_capacitance"};

// Each figure is stored as a single before a later formula reads it; every
// power goes through power() and every logarithm through natural_log().
void compute_results(float frequency_mhz, float power_w, LoopFigures& fig) {
  const float circle_factor = std::bit_cast<float>(std::uint32_t{0x3DA1CAC2});
  // F3
  fig.area_sqft = store_single(power(fig.length_ft, 2.0f) * circle_factor);
  // F4
  {
    const Extended a = power(10.0f, -8.0f);
    const Extended b = power(frequency_mhz, 4.0f);
    const Extended c = power(fig.area_sqft, 2.0f);
    fig.radiation_resistance = store_single(a * b * c * 338.0f);
  }
  // F5
  {
    const Extended a = power(10.0f, -4.0f);
    const Extended b = square_root(frequency_mhz);
    fig.loss_resistance = store_single(a * b * 9.96f * fig.length_ft * 100.0f / fig.diameter_in);
  }
  // F6
  fig.efficiency_percent =
      store_single(Extended(fig.radiation_resistance) /
                   (Extended(fig.radiation_resistance) + fig.loss_resistance) * 100.0f);
  // F7
  {
    const Extended a = natural_log(Extended(fig.efficiency_percent) / 100.0f);
    const Extended ln10 = natural_log(10.0f);
    fig.efficiency_db = store_single(a / ln10 * 10.0f);
  }
  // F8
  {
    const Extended p = power(10.0f, -8.0f);
    const Extended u = Extended(96.0f) / (Extended(fig.diameter_in) * 3.1416f) * fig.length_ft;
    const Extended ln_u = natural_log(u);
    const Extended ln10 = natural_log(10.0f);
    const Extended w = ln_u / ln10 * 7.353f + -6.386f;
    const Extended mega = power(10.0f, 6.0f);
    fig.inductance_uh = store_single(p * w * mega * 1.9f * fig.length_ft);
  }
  // F9
  fig.reactance_ohm = store_single(Extended(6.2832f) * frequency_mhz * fig.inductance_uh);
  // F10
  fig.quality_factor =
      store_single(Extended(fig.reactance_ohm) /
                   ((Extended(fig.radiation_resistance) + fig.loss_resistance) * 2.0f) * 100.0f);
  // F11
  fig.bandwidth_khz = store_single(Extended(frequency_mhz) * 1000.0f / fig.quality_factor);
  // F12
  fig.voltage_kv = store_single(
      square_root(Extended(power_w) * fig.reactance_ohm * fig.quality_factor) / 1000.0f);
  // F13
  {
    const Extended mega = power(10.0f, 6.0f);
    fig.tuning_capacitance_pf =
        store_single(mega / (Extended(fig.reactance_ohm) * frequency_mhz * 6.2832f));
  }
  // F14
  fig.distributed_capacitance_pf = store_single(Extended(0.82f) * fig.length_ft);
  // F15
  fig.corrected_capacitance_pf =
      store_single(Extended(fig.tuning_capacitance_pf) - fig.distributed_capacitance_pf);
}

void expect_figures(const LoopFigures& fig, const std::array<std::uint32_t, 15>& expected,
                    const std::string& pass) {
  const std::array<std::uint32_t, 15> actual = fig.bits();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << pass << " " << figure_names[i] << std::hex << ": expected "
                                      << expected[i] << ", got " << actual[i];
  }
}

TEST_F(FloatTest, LoopFiguresAgreeBitForBit) {
  LoopFigures fig{};
  // F1 and F2, once, on the entry screen.
  fig.length_ft = store_single(Extended(3.0f) * 3.281f);
  fig.diameter_in = store_single(Extended(22.0f) * 0.03937f);

  compute_results(14.2f, 100.0f, fig);
  expect_figures(fig,
                 {0x411D7CED, 0x3F5DBB5A, 0x40F4ECA5, 0x4100CFB5, 0x40887CCC, 0x4282BC84,
                  0xBFEC54B5, 0x40132A63, 0x434D294C, 0x44503A34, 0x418863AE, 0x408447DE,
                  0x425A85A6, 0x410123E1, 0x423A3CAE},
                 "14.2 MHz");

  compute_results(7.1f, 100.0f, fig);
  expect_figures(fig,
                 {0x411D7CED, 0x3F5DBB5A, 0x40F4ECA5, 0x3F00CFB5, 0x404105C0, 0x4164C4D6,
                  0xC10727DB, 0x40132A63, 0x42CD294C, 0x44B62EE5, 0x409BE316, 0x407776C2,
                  0x435A85A6, 0x410123E1, 0x43527368},
                 "7.1 MHz");
}

}  // namespace
}  // namespace vortano
