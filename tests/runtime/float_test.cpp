// The fault rules, the rounding and the functions, as every arithmetic
// backend must give them.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "runtime/code_location.h"
#include "runtime/extended.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"
#include "tests/runtime/extended_values.h"

namespace vortano {
namespace {

using testing::error_of;
using testing::ext;
using testing::extended;
using testing::infinity;
using testing::integer_bit;
using testing::largest_extended;
using testing::power_of_two;
using testing::quiet_nan;
using testing::same_extended;
using testing::ulps_apart;

// Each TEST_F gets its own fixture object, so the set-up and the check after it bracket every test
// here singly. A step that alters the arithmetic settings, for instance while it raises a fault,
// fails the test that ran it and not a later one.
class FloatTest : public ::testing::Test {
 protected:
  void SetUp() override { init_float_environment(); }
  // No step leaves the settings changed behind it.
  void TearDown() override { EXPECT_TRUE(float_environment_self_test()); }
};

TEST_F(FloatTest, EnvironmentComputesInExtendedPrecision) {
  // Checks the settings straight after initialisation, before any arithmetic step. If this fails
  // the set-up itself is at fault, while a failure in TearDown alone points to a step of that
  // test.
  EXPECT_TRUE(float_environment_self_test());
}

// One row of a fault table. The step is a plain function pointer, so its lambda can capture
// nothing and must build its operands itself; they are then computed inside error_of, when the row
// is run.
struct FaultCase {
  const char* what;
  Extended (*step)();
  // The number error_of must return for the step. The value tests compare with 0, which is the
  // answer for a step that raised nothing.
  int error;
};

TEST_F(FloatTest, FaultingOperationsRaiseTheirError) {
  // A nonzero dividend over a zero of either sign gives 11, even when the dividend is denormal or
  // infinite. 0/0, the undefined combinations of infinities and results too large give 6, and
  // square roots of negative numbers give 5. 1/min overflows because 1 / 2^-16392 = 2^16392 lies
  // above the largest extended number, which is just below 2^16384.
  const FaultCase cases[] = {
      {"1/0", [] { return Extended(1.0f) / Extended(0.0f); }, 11},
      {"-1/0", [] { return Extended(-1.0f) / Extended(0.0f); }, 11},
      {"denormal/0", [] { return power_of_two(-16445) / Extended(-0.0f); }, 11},
      {"inf/0", [] { return infinity() / Extended(0.0f); }, 11},
      {"-inf/-0", [] { return infinity(true) / Extended(-0.0f); }, 11},
      {"0/0", [] { return Extended(0.0f) / Extended(0.0f); }, 6},
      {"0*inf", [] { return Extended(0.0f) * infinity(); }, 6},
      {"inf-inf", [] { return infinity() - infinity(); }, 6},
      {"inf+-inf", [] { return infinity() + infinity(true); }, 6},
      {"inf/inf", [] { return infinity() / infinity(); }, 6},
      {"max*2", [] { return largest_extended() * Extended(2.0f); }, 6},
      {"max+max", [] { return largest_extended() + largest_extended(); }, 6},
      {"-max-max", [] { return largest_extended(true) - largest_extended(); }, 6},
      {"1/min", [] { return Extended(1.0f) / power_of_two(-16392); }, 6},
      {"sqrt(-1)", [] { return square_root(Extended(-1.0f)); }, 5},
      {"sqrt(-inf)", [] { return square_root(infinity(true)); }, 5},
      {"sqrt(-denormal)", [] { return square_root(power_of_two(-16400, true)); }, 5},
      {"store 1e39", [] { return Extended(store_single(ext(1e39))); }, 6},
      {"store -1e39", [] { return Extended(store_single(ext(-1e39))); }, 6},
      {"store max", [] { return Extended(store_single(largest_extended())); }, 6},
      // Halfway between the largest single and 2^128 rounds up, to even.
      {"store max+half", [] { return Extended(store_single(ext(0x1.ffffffp127))); }, 6},
  };
  for (const FaultCase& c : cases) EXPECT_EQ(error_of(c.step), c.error) << c.what;
}

struct ValueCase {
  const char* what;
  Extended (*step)();
  // Built together with the table, inside the test body and so after SetUp has run. As a constant
  // at namespace scope it could be computed before the environment is initialised.
  Extended expected;
};

TEST_F(FloatTest, OperationsRoundOnceToExtended) {
  // The last place of 1 is 2^-63. In 1+3*2^-64 the sum lies 1.5 such units above 1, a tie between
  // significands ending in 1 and 2, and goes to the even 2. Denormals round in units of 2^-16445:
  // 2^-16400 / 3 is 2^45 / 3 = 11728124029610.67 units, which becomes 0xAAAAAAAAAAB. An
  // intermediate rounding would lose the low bits that decide the rows near a tie.
  const ValueCase cases[] = {
      {"5-3", [] { return Extended(5.0f) - Extended(3.0f); }, ext(2)},
      {"3-5", [] { return Extended(3.0f) - Extended(5.0f); }, ext(-2)},
      {"3-3", [] { return Extended(3.0f) - Extended(3.0f); }, ext(0)},
      {"-0+-0", [] { return Extended(-0.0f) + Extended(-0.0f); }, ext(-0.0)},
      {"6/3", [] { return Extended(6.0f) / Extended(3.0f); }, ext(2)},
      {"3/6", [] { return Extended(3.0f) / Extended(6.0f); }, ext(0.5)},
      {"1/3", [] { return Extended(1.0f) / Extended(3.0f); }, extended(0xAAAAAAAAAAAAAAAB, -2)},
      {"-2/3", [] { return Extended(-2.0f) / Extended(3.0f); },
       extended(0xAAAAAAAAAAAAAAAB, -1, true)},
      {"(1+2^-63)-1", [] { return (Extended(1.0f) + power_of_two(-63)) - Extended(1.0f); },
       power_of_two(-63)},
      // Ties to even: 1 + 2^-64 is halfway between 1 and its neighbour.
      {"1+2^-64", [] { return Extended(1.0f) + power_of_two(-64); }, ext(1)},
      {"1+3*2^-64", [] { return Extended(1.0f) + extended(3ull << 62, -63); },
       extended(integer_bit | 2, 0)},
      // Bits far below the last place decide: just above a tie, just below
      // one, a tie from a product, a quotient just above 1 − 2^-63.
      {"1+(2^-64+2^-127)", [] { return Extended(1.0f) + extended(integer_bit | 1, -64); },
       extended(integer_bit | 1, 0)},
      {"(1+2^-63)-(2^-64+2^-127)",
       [] { return extended(integer_bit | 1, 0) - extended(integer_bit | 1, -64); }, ext(1)},
      {"(1+2^-32)^2",
       [] { return extended(integer_bit | 1ull << 31, 0) * extended(integer_bit | 1ull << 31, 0); },
       extended(integer_bit | 1ull << 32, 0)},
      {"1/(1+2^-63)", [] { return Extended(1.0f) / extended(integer_bit | 1, 0); },
       extended(0xFFFFFFFFFFFFFFFE, -1)},
      {"-1/inf", [] { return Extended(-1.0f) / infinity(); }, ext(-0.0)},
      {"inf*2", [] { return infinity() * Extended(2.0f); }, infinity()},
      {"max+1", [] { return largest_extended() + Extended(1.0f); }, largest_extended()},
      // Denormals: exact, rounded to their own grid, or gone to zero.
      {"denormals", [] { return power_of_two(-16440) * Extended(0.5f); }, power_of_two(-16441)},
      {"least denormal/2", [] { return power_of_two(-16445) * Extended(0.5f); }, ext(0)},
      {"-least denormal/2", [] { return power_of_two(-16445, true) * Extended(0.5f); }, ext(-0.0)},
      {"3 least denormals/2", [] { return power_of_two(-16445) * Extended(1.5f); },
       Extended::from_bits({2, 0})},
      {"least normal-least denormal", [] { return power_of_two(-16382) - power_of_two(-16445); },
       Extended::from_bits({integer_bit - 1, 0})},
      {"largest denormal+least denormal",
       [] {
         // The sum carries into the integer bit: (2^63 - 1) + 1 units of 2^-16445 make 2^63 units,
         // which is 2^-16382, the least normal number. The result must therefore leave the
         // denormal encoding with its zero exponent field.
         return Extended::from_bits({integer_bit - 1, 0}) + power_of_two(-16445);
       },
       power_of_two(-16382)},
      {"1/3 among denormals", [] { return power_of_two(-16400) / Extended(3.0f); },
       Extended::from_bits({0x00000AAAAAAAAAAB, 0})},
      {"underflow to 0", [] { return power_of_two(-16440) * power_of_two(-100); }, ext(0)},
      {"sqrt(2)", [] { return square_root(Extended(2.0f)); }, extended(0xB504F333F9DE6484, 0)},
      {"sqrt(3)", [] { return square_root(Extended(3.0f)); }, extended(0xDDB3D742C265539E, 0)},
      {"sqrt(denormal)", [] { return square_root(power_of_two(-16444)); }, power_of_two(-8222)},
      {"sqrt(+0)", [] { return square_root(Extended(0.0f)); }, ext(0)},
      {"sqrt(-0)", [] { return square_root(Extended(-0.0f)); }, ext(-0.0)},
      {"sqrt(inf)", [] { return square_root(infinity()); }, infinity()},
      // A single denormal becomes a normal extended number.
      {"single denormal", [] { return Extended(std::bit_cast<float>(std::uint32_t{3})); },
       extended(3ull << 62, -148)},
  };
  for (const ValueCase& c : cases) {
    // The step is run twice, here for its error number and below for its value, so a row's step
    // must give the same result when repeated.
    EXPECT_EQ(error_of(c.step), 0) << c.what;
    EXPECT_TRUE(same_extended(c.expected, c.step())) << c.what;
  }
}

struct StoreCase {
  Extended value;
  // The raw pattern of the expected single. Comparing floats would not do, since -0 and +0 compare
  // equal although a store must keep the sign.
  std::uint32_t bits;
};

TEST_F(FloatTest, StoresRoundToSingleWithoutUnderflowFaults) {
  // Below 2^-126 a single counts in units of 2^-149. 0x1.8p-149 is 1.5 units, a tie that goes to
  // 2; 0x1.fffffep-127 is 2^23 - 0.5 units and goes to 2^23, the least normal. The value with bits
  // 39 and 3 set is 1 + 2^-24 + 2^-60: rounding it to double first would drop the 2^-60, leave a
  // tie and wrongly give 1, so the store must round straight from extended.
  const StoreCase cases[] = {
      {ext(1e-40), 0x000116C2},  // 1e-40 / 2^-149 = 71362.38: a denormal
      {ext(-1e-40), 0x800116C2},
      {ext(1e-50), 0x00000000},
      {ext(-1e-50), 0x80000000},
      {power_of_two(-16445), 0x00000000},
      {ext(0x1p-150), 0x00000000},                    // half the least denormal: a tie, to even
      {extended(integer_bit | 1, -150), 0x00000001},  // just above the tie
      {ext(0x1.8p-149), 0x00000002},
      {ext(0x1.fffffep-127), 0x00800000},          // halfway below the least normal: to even
      {ext(0x1.ffffffp127 - 0x1p80), 0x7F7FFFFF},  // just below halfway above the largest
      {ext(1.0 + 0x1p-24), 0x3F800000},            // tie, to even
      {extended(integer_bit | 1ull << 39 | 1ull << 3, 0), 0x3F800001},  // just above the tie
      {ext(1.0 + 3 * 0x1p-24), 0x3F800002},                             // tie, to even upwards
      {ext(-0.0), 0x80000000},
      {infinity(), 0x7F800000},
      {infinity(true), 0xFF800000},
  };
  for (const StoreCase& c : cases) {
    float stored = 0;
    // The lambda stores into a local so that one call yields both the error number and the value.
    // After a fault, stored would still hold its initial 0.
    EXPECT_EQ(error_of([&] { stored = store_single(c.value); }), 0)
        << ::testing::PrintToString(c.value.bits());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), c.bits)
        << ::testing::PrintToString(c.value.bits());
  }
}

// Where a step faults: at its first checked operation, or after one that
// passed.
CodeLocation fault_location(bool fail_first) {
  // Each call uses a trace of its own, so the location it returns depends on the steps taken here
  // and not on earlier calls.
  CodeTrace trace;
  const RunningCodeTrace running(trace);
  enter_code_step(0x100);
  try {
    // With fail_first the division is 0/0 and is the first checked operation. Otherwise 2 × 3
    // passes first and 6/0 faults as the second. The two error numbers differ as well, but only
    // the location is returned.
    const Extended a = fail_first ? Extended(0.0f) : Extended(2.0f) * Extended(3.0f);
    (void)(a / Extended(0.0f));
  } catch (const RunError& error) {
    return error.location();
  }
  // Reached only if the division did not throw. The failure is recorded here, and the empty
  // location merely lets the caller go on.
  ADD_FAILURE() << "no fault raised";
  return {};
}

TEST_F(FloatTest, EveryCheckedOperationHasALocationOfItsOwn) {
  const CodeLocation first = fault_location(true);
  const CodeLocation second = fault_location(false);
  EXPECT_EQ(first.segment, code_segment);
  EXPECT_NE(first, second);
  // Repeating both calls shows that the location is reproducible: entering the step at 0x100
  // starts afresh, whatever ran before.
  EXPECT_EQ(fault_location(true), first);
  EXPECT_EQ(fault_location(false), second);

  // A function call is one checked step as well.
  CodeTrace trace;
  const RunningCodeTrace running(trace);
  enter_code_step(0x100);
  (void)power(2.0f, 0.5f);
  (void)natural_log(2.0f);
  (void)store_single(square_root(2.0f));
  // Four checked steps have passed by now: power, natural_log, square_root and store_single.
  // Turning the float arguments into extended numbers must not count, or the comparison below
  // would fail.
  const CodeLocation after_four = current_code_location();
  // Entering the same step again restarts the count. The sum of five terms makes four additions,
  // so it must end at the same location as the four function calls.
  enter_code_step(0x100);
  (void)(Extended(1.0f) + Extended(1.0f) + Extended(1.0f) + Extended(1.0f) + Extended(1.0f));
  EXPECT_EQ(current_code_location(), after_four);
}

// The location belongs to the run that steps through the code: outside a
// run it is offset 0, and a run ended leaves the one around it as it was.
TEST_F(FloatTest, TheLocationIsThatOfTheRunningTrace) {
  EXPECT_EQ(current_code_location(), (CodeLocation{code_segment, 0}));
  CodeTrace outer;
  const RunningCodeTrace running(outer);
  // The outer run uses 0x200 and the inner one 0x100, so that a location leaking from one run into
  // the other would show.
  enter_code_step(0x200);
  (void)(Extended(1.0f) + Extended(1.0f));
  const CodeLocation outer_location = current_code_location();
  {
    CodeTrace inner;
    // Declared after its trace and so destroyed before it, at the end of this block. From then on
    // the outer trace is the running one again.
    const RunningCodeTrace inner_running(inner);
    // A new trace starts at offset 0 until it enters a step; it does not take over the position of
    // the run around it.
    EXPECT_EQ(current_code_location(), (CodeLocation{code_segment, 0}));
    enter_code_step(0x100);
    (void)(Extended(1.0f) + Extended(1.0f));
  }
  EXPECT_EQ(current_code_location(), outer_location);
  EXPECT_EQ(outer.location(), outer_location);
}

struct PowerCase {
  Extended base;
  Extended exponent;
  Extended expected;
};

// Prints the raw bits of both operands, which identify a failing row exactly, even among denormals
// and signed zeros. The expected value is not read, so a caller may leave it empty.
std::string power_text(const PowerCase& c) {
  return ::testing::PrintToString(c.base.bits()) + " ^ " +
         ::testing::PrintToString(c.exponent.bits());
}

TEST_F(FloatTest, PowerGivesExactResultsAndSpecialCases) {
  // A negative base takes integer exponents, and an odd one makes the result negative: 2^63 + 1 is
  // odd and gives -1, 2^63 is even and gives 1. Results too small become 0 without a fault. Large
  // ones become infinity without a fault as far as an exponent of 32767.4 for base 2, while
  // 32767.5 is among the faults of the next test.
  const PowerCase cases[] = {
      {ext(-2), ext(3), ext(-8)},
      {ext(-2), ext(2), ext(4)},
      {ext(-2), ext(-3), ext(-0.125)},
      {ext(-0.5), ext(1), ext(-0.5)},
      // The units bit is the last significand bit.
      {ext(-1), extended(integer_bit | 1, 63), ext(-1)},
      {ext(-1), power_of_two(63), ext(1)},
      {ext(2), ext(10), ext(1024)},
      {ext(2), ext(-2), ext(0.25)},
      {ext(0), ext(2), ext(0)},
      {ext(-0.0), ext(3), ext(0)},
      {ext(0), ext(0), ext(1)},
      {ext(0), ext(-0.0), ext(1)},
      {ext(5), ext(0), ext(1)},
      {ext(-5), ext(0), ext(1)},
      {ext(5), power_of_two(-16400), ext(1)},  // an extended denormal counts as zero
      {ext(1), ext(0.5), ext(1)},
      {ext(1), ext(-3), ext(1)},
      {ext(1), ext(1e30), ext(1)},
      {ext(1), power_of_two(13000, true), ext(1)},
      {ext(1), power_of_two(-16000), ext(1)},
      {ext(2), ext(-40000), ext(0)},
      {ext(2), ext(-32767.5), ext(0)},
      {ext(2), ext(20000), infinity()},  // below the limit: the scaling saturates
      {ext(2), extended(0xFFFECCCCCCCCCCCD, 14), infinity()},  // 32767.4
      {ext(2), ext(-20000), ext(0)},
      {ext(2), ext(-16445), power_of_two(-16445)},  // scaled to the least denormal
      {ext(-2), ext(-40001), ext(0)},               // past the limit the sign change is skipped
      {ext(-2), ext(20001), infinity(true)},
      {ext(0), infinity(), ext(0)},
      {ext(2), infinity(true), ext(0)},
      {ext(0.5), infinity(true), ext(0)},
      {infinity(), ext(-1), ext(0)},
      {infinity(), infinity(true), ext(0)},
  };
  for (const PowerCase& c : cases) {
    Extended r;
    // Assigning to r inside the lambda gives the error number and the value from a single call.
    EXPECT_EQ(error_of([&] { r = power(c.base, c.exponent); }), 0) << power_text(c);
    EXPECT_TRUE(same_extended(c.expected, r)) << power_text(c);
  }
}

TEST_F(FloatTest, PowerFaultsRaiseTheirError) {
  struct PowerFault {
    Extended base;
    Extended exponent;
    int error;
  };
  // Error 5 marks operands power does not accept, error 6 a result too large. For a negative base
  // the size of the exponent matters: 2^63 still passes as an integer, so (-2)^(2^63) overflows
  // with 6, while 2^64 is refused with 5. A zero exponent does not rescue an infinite base: inf^0
  // gives 5, though 5^0 and 0^0 are 1.
  const PowerFault cases[] = {
      {ext(-2), ext(0.5), 5},
      {ext(-2), ext(1.5), 5},
      {ext(-2), power_of_two(64), 5},
      {ext(-2), power_of_two(64, true), 5},
      {ext(-1), ext(0x1p64 + 0x1p1), 5},
      {ext(-2), ext(1e30), 5},
      {ext(-2), infinity(), 5},
      {ext(-2), infinity(true), 5},
      {ext(0), ext(-1), 5},
      {ext(-0.0), ext(-1), 5},
      {ext(0), infinity(true), 5},
      {infinity(), ext(0), 5},
      {infinity(true), ext(2), 5},
      {infinity(true), ext(0), 5},
      {quiet_nan(), ext(1), 5},
      {ext(1), quiet_nan(), 5},
      {ext(2), ext(40000), 6},
      {ext(2), ext(32767.5), 6},
      {ext(-2), power_of_two(63), 6},
      {ext(3), largest_extended(), 6},  // y × log2(x) itself overflows
      {ext(2), infinity(), 6},
      {ext(0.5), infinity(), 6},
      {infinity(), ext(2), 6},
      {infinity(), infinity(), 6},
  };
  for (const PowerFault& c : cases) {
    EXPECT_EQ(error_of([&] { return power(c.base, c.exponent); }), c.error)
        << power_text({c.base, c.exponent, {}});
  }
}

TEST_F(FloatTest, PowersOfTenAreComputedAtEachCall) {
  const std::array<float, 3> exponents = {-8, -4, 6};
  // The extended numbers nearest to the exact powers.
  const std::array<Extended, 3> nearest = {extended(0xABCC77118461CEFD, -27),
                                           extended(0xD1B71758E219652C, -14), ext(1e6)};
  int inexact = 0;
  for (std::size_t i = 0; i < exponents.size(); ++i) {
    const Extended computed = power(10.0f, exponents[i]);
    // A second call must give the same bits as the first, apart from how close they are to the
    // exact power.
    EXPECT_TRUE(same_extended(computed, power(10.0f, exponents[i]))) << "10^" << exponents[i];
    EXPECT_LE(ulps_apart(computed, nearest[i]), 64u) << "10^" << exponents[i];
    // Counts results that differ from the nearest extended number in any bit. At least one of the
    // three must, so replacing the computation by a table of exact powers would fail this test
    // even though it is more accurate.
    if (!(computed.bits() == nearest[i].bits())) ++inexact;
  }
  // No shortcut to the exact powers: the two-power step misses them.
  EXPECT_GT(inexact, 0);
}

TEST_F(FloatTest, PowerAndLogarithmLieWithinTheLastBits) {
  // The significand of the square root of 2 serves three rows, since 2^-0.5, 2^0.5 and 2^1.5
  // differ only by factors of two: the exponents are -1, 0 and 1.
  const Extended root_two = extended(0xB504F333F9DE6484, 0);
  EXPECT_LE(ulps_apart(power(2.0f, 0.5f), root_two), 1u);
  EXPECT_LE(ulps_apart(power(2.0f, -0.5f), extended(0xB504F333F9DE6484, -1)), 1u);
  EXPECT_LE(ulps_apart(power(2.0f, 1.5f), extended(0xB504F333F9DE6484, 1)), 1u);
  // This power may miss -512 by up to 1024 units in the last place, whereas (-2)^3 must be exactly
  // -8 in the table of exact results.
  EXPECT_LE(ulps_apart(power(-8.0f, 3.0f), ext(-512)), 1024u);
  // ln 10 = 2.302585092994045684017991454684...
  EXPECT_LE(ulps_apart(natural_log(10.0f), extended(0x935D8DDDAAA8AC17, 1)), 2u);
}

TEST_F(FloatTest, NaturalLogValuesAndFaults) {
  // ln 2 = 0.6931... = 1.3862... × 2^-1, hence the exponent -1. ln 1/2 is the same number with the
  // sign set, and both must match to the last bit.
  const Extended ln2 = extended(0xB17217F7D1CF79AC, -1);
  const ValueCase values[] = {
      {"ln 1", [] { return natural_log(1.0f); }, ext(0)},
      {"ln 2", [] { return natural_log(2.0f); }, ln2},
      {"ln 1/2", [] { return natural_log(0.5f); }, extended(0xB17217F7D1CF79AC, -1, true)},
  };
  for (const ValueCase& c : values) EXPECT_TRUE(same_extended(c.expected, c.step())) << c.what;

  // A positive denormal faults with 5 just as zero does, although its logarithm would be finite.
  // Positive infinity is the one operand here that gives 6.
  const FaultCase faults[] = {
      {"ln 0", [] { return natural_log(0.0f); }, 5},
      {"ln -0", [] { return natural_log(-0.0f); }, 5},
      {"ln denormal", [] { return natural_log(power_of_two(-16400)); }, 5},
      {"ln -1", [] { return natural_log(-1.0f); }, 5},
      {"ln -inf", [] { return natural_log(infinity(true)); }, 5},
      {"ln nan", [] { return natural_log(quiet_nan()); }, 5},
      {"ln +inf", [] { return natural_log(infinity()); }, 6},
  };
  for (const FaultCase& c : faults) EXPECT_EQ(error_of(c.step), c.error) << c.what;
}

}  // namespace
}  // namespace vortano
