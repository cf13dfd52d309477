#include "console/number_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vortano {
namespace {

struct Shown {
  float value;
  const char* printed;  // what print_number writes: the text and one blank
};

// The singles nearest to the numbers written.
const Shown shown_numbers[] = {
    {0.0f, " 0 "},
    {-0.0f, " 0 "},
    {1.0f, " 1 "},
    {-1.0f, "-1 "},
    {0.5f, " .5 "},
    {-0.5f, "-.5 "},
    {0.1f, " .1 "},
    {1.0f / 3.0f, " .3333333 "},
    {2.0f / 3.0f, " .6666667 "},
    {3.281f, " 3.281 "},
    {123456.7f, " 123456.7 "},
    {1234567.0f, " 1234567 "},
    {1234567.5f, " 1234568 "},
    {1234566.5f, " 1234567 "},  // a 5 in the 8th place rounds up, not to even
    {12345678.0f, " 1.234568E+07 "},
    {10000000.0f, " 1E+07 "},
    {0.0012345f, " .0012345 "},
    {0.001234567f, " 1.234567E-03 "},
    {0.000025f, " .000025 "},
    {0.0000001f, " .0000001 "},
    {0.000000100001f, " 1.00001E-07 "},
    {0.00000015f, " 1.5E-07 "},
    {-0.0000000000035f, "-3.5E-12 "},
    {1e20f, " 1E+20 "},
    {std::numeric_limits<float>::max(), " 3.402823E+38 "},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
    // The 8th digit rounds the 7th up, carrying through the nines: the
    // notation follows the rounded digits.
    {0.01f, " .01 "},          // stored as 9.999999776482582E-03
    {0.000001f, " .000001 "},  // stored as 9.999999974752427E-07
    {0.00000001f, " 1E-08 "},
    {99999992.0f, " 9.999999E+07 "},
    {1000000.0f, " 1000000 "},
    {-1234.5f, "-1234.5 "},
    {0.01171875f, " 1.171875E-02 "},  // its last digit lies 8 places after the point
    {std::numeric_limits<float>::min(), " 1.175494E-38 "},
};

TEST(FormatNumber, ShowsEachSingleAsTheNumberDisplayWritesIt) {
  for (const Shown& number : shown_numbers) {
    EXPECT_EQ(format_number(number.value) + " ", number.printed) << "value " << number.value;
  }
}

TEST(FormatNumber, NonFiniteValuesGiveAShortTextInsteadOfDigits) {
  EXPECT_EQ(format_number(std::numeric_limits<float>::infinity()), " INF");
  EXPECT_EQ(format_number(-std::numeric_limits<float>::infinity()), "-INF");
  EXPECT_EQ(format_number(std::numeric_limits<float>::quiet_NaN()), " NAN");
}

}  // namespace
}  // namespace vortano
