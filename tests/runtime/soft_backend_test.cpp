// The software backend's own duties: the environment it computes in is
// MPFR's exponent range set to the extended format's, which the self-test
// checks; and its fixed-point function steps give MPFR's results.
#include "runtime/soft_backend.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>

#include "runtime/float_environment.h"
#include "runtime/soft_functions.h"
#include "runtime/wide_uint.h"
#include "tests/runtime/extended_values.h"
#include "tests/runtime/hard_cases.h"

namespace vortano {
namespace {

using namespace testing;

TEST(SoftBackend, SelfTestFailsUnderAnotherExponentRange) {
  init_float_environment();
  // The double format's range, as other code in the process might leave it.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  EXPECT_FALSE(float_environment_self_test());
  init_float_environment();
  EXPECT_TRUE(float_environment_self_test());
}

ExtendedBits bits_of(Extended x) {
  return x.bits();
}

TEST(SoftFunctions, ExactAndCorrectlyRoundedResults) {
  init_float_environment();
  const ExtendedBits ln2 = soft_backend::ln2();
  EXPECT_EQ(ln2, bits_of(extended(0xB17217F7D1CF79AC, -1)));
  const struct {
    ExtendedBits y, x, expected;
  } logarithms[] = {
      {bits_of(ext(3)), bits_of(ext(8)), bits_of(ext(9))},
      {bits_of(ext(-2)), bits_of(ext(0.25)), bits_of(ext(4))},
      {bits_of(ext(-3)), bits_of(ext(1)), bits_of(ext(-0.0))},
      {ln2, bits_of(ext(10)), bits_of(extended(0x935D8DDDAAA8AC17, 1))},  // ln 10
      {ln2, bits_of(ext(0.75)), bits_of(extended(0x934B1089A6DC93C2, -2, true))},
      {bits_of(ext(0x1p-100)), bits_of(ext(3)), bits_of(extended(0xCAE00D1CFDEB43D0, -100))},
      {bits_of(largest_extended()), bits_of(ext(4)), bits_of(infinity())},  // beyond the format
      // (1 + 2^-63) × 3 lies halfway between two extended numbers: to even.
      {bits_of(extended(integer_bit | 1, 0)), bits_of(ext(8)),
       bits_of(extended(0xC000000000000002, 1))},
  };
  for (const auto& c : logarithms) {
    EXPECT_EQ(soft_backend::y_log2_x(c.y, c.x), c.expected);
  }
  const struct {
    ExtendedBits x, expected;
  } two_powers[] = {
      {bits_of(ext(0.5)), bits_of(extended(0xD413CCCFE7799211, -2))},  // √2 − 1
      {bits_of(ext(1.0 / 64)), bits_of(extended(0xB268F9DE0183B9BE, -7))},
      {bits_of(ext(0)), bits_of(ext(0))},
      // 2^-16445 ln 2 rounds up to the least denormal
      {bits_of(power_of_two(-16445)), bits_of(power_of_two(-16445))},
  };
  for (const auto& c : two_powers) {
    EXPECT_EQ(soft_backend::two_power_minus_one(c.x), c.expected);
  }
}

// At the edges of the fixed-point steps' tables and ranges, every answer is
// MPFR's: x next to each center 1 + i/128 of the logarithm's table and to
// 1 from both sides, results near overflow and underflow; 2^x − 1 next to
// each point j/64 of its table and down to the least normal x.
TEST(SoftFunctions, AgreeWithMpfrAtTheEdges) {
  init_float_environment();
  const ExtendedBits factors[] = {
      soft_backend::ln2(),           bits_of(ext(1)),
      bits_of(ext(-8193.5)),         bits_of(largest_extended()),
      bits_of(power_of_two(-16380)), bits_of(extended(integer_bit | 1, -70, true))};
  for (int i = 0; i <= 128; ++i) {
    const std::uint64_t center = integer_bit + (static_cast<std::uint64_t>(i) << 56);
    for (int e : {-16382, -2, -1, 0, 1, 16383}) {
      for (int apart = -3; apart <= 3; ++apart) {
        const std::uint64_t moved = center + static_cast<std::uint64_t>(apart);
        if ((moved & integer_bit) == 0) continue;
        for (ExtendedBits y : factors) {
          const ExtendedBits x = bits_of(extended(moved, e));
          EXPECT_EQ(soft_backend::y_log2_x(y, x), soft_backend::y_log2_x_by_mpfr(y, x))
              << "i " << i << " e " << e << " apart " << apart;
        }
      }
    }
  }
  for (int j = 0; j <= 64; ++j) {
    for (int e = -16382; e <= -1; e += e < -80 ? 811 : 1) {
      for (int apart = -3; apart <= 3; ++apart) {
        const std::uint64_t point = integer_bit + (static_cast<std::uint64_t>(j) << 57);
        const ExtendedBits x = bits_of(extended(point + static_cast<std::uint64_t>(apart), e));
        EXPECT_EQ(soft_backend::two_power_minus_one(x),
                  soft_backend::two_power_minus_one_by_mpfr(x))
            << "j " << j << " e " << e << " apart " << apart;
      }
    }
  }
}

TEST(SoftFunctions, OrdinaryOperandsNeedNoMpfr) {
  init_float_environment();
  EXPECT_TRUE(soft_functions::y_log2_x(bits_of(ext(2.5)), bits_of(ext(14.2))).has_value());
  EXPECT_TRUE(soft_functions::y_log2_x(soft_backend::ln2(), bits_of(ext(0.999))).has_value());
  EXPECT_TRUE(soft_functions::two_power_minus_one(bits_of(ext(0.3))).has_value());
  EXPECT_TRUE(soft_functions::two_power_minus_one(bits_of(ext(1e-9))).has_value());
}

// Results closer than 2^-62 of a last place to a midpoint or to an extended
// number, and results inside and just beyond the fixed-point code's error
// bound (tools/find-hard-cases): each correctly rounded, and exactly those
// inside the bound sent to MPFR, so that a bound off by a factor of two
// either way shows.
TEST(SoftFunctions, HardCasesRoundCorrectlyAndOnlyThoseInsideTheBoundGoToMpfr) {
  init_float_environment();
  using namespace hard_cases;
  int row = 0;
  for (const Logarithm& c : logarithms) {
    SCOPED_TRACE(::testing::Message() << "logarithm " << row++);
    EXPECT_EQ(soft_backend::y_log2_x(c.y, c.x), c.result);
    EXPECT_EQ(soft_functions::y_log2_x(c.y, c.x).has_value(), c.route == Route::fixed_point);
  }
  row = 0;
  for (const TwoPower& c : two_powers) {
    SCOPED_TRACE(::testing::Message() << "two power " << row++);
    EXPECT_EQ(soft_backend::two_power_minus_one(c.x), c.result);
    EXPECT_EQ(soft_functions::two_power_minus_one(c.x).has_value(), c.route == Route::fixed_point);
  }
}

TEST(WideUint, ProductByHalvesIsTheFullProduct) {
  const std::uint64_t operands[] = {0,
                                    1,
                                    0xFFFFFFFF,
                                    0x100000000,
                                    0xFFFFFFFFFFFFFFFF,
                                    0x8000000000000000,
                                    0x123456789ABCDEF1,
                                    0xFEDCBA9876543210};
  for (std::uint64_t a : operands) {
    for (std::uint64_t b : operands) {
      const wide::Uint128 product = wide::multiply_by_halves(a, b);
      EXPECT_EQ(product, wide::multiply(a, b)) << a << " × " << b;
      // low × low: the low word is the product modulo 2^64.
      EXPECT_EQ(product.low, a * b);
    }
  }
  // (2^64 − 1)^2 = 2^128 − 2^65 + 1
  EXPECT_EQ(wide::multiply_by_halves(~std::uint64_t{0}, ~std::uint64_t{0}),
            (wide::Uint128{0xFFFFFFFFFFFFFFFE, 1}));
}

}  // namespace
}  // namespace vortano
