/*
 * Checks how typed text becomes single-precision numbers, and how a line is split into several
 * items. The tables pass each line through convert_one as a single number and compare the outcome,
 * which is a value, a numbered error or an invalid entry. The last two tests call scan_number and
 * convert_entry directly to check positions, delimiters and the match between items and expected
 * kinds.
 */
#include "console/number_conversion.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/console/conversion_outcome.h"

namespace vortano {
namespace {

using testing::Bits;
using testing::ErrorNumber;
using testing::Invalid;
using testing::Outcome;

constexpr float largest_single = std::numeric_limits<float>::max();
// About 1.4E-45. Half of it is just over 7.0E-46, which is why 7E-46 is expected to become 0 and
// 8E-46 to become this value.
constexpr float smallest_subnormal = std::numeric_limits<float>::denorm_min();

struct TypedNumber {
  // A view is enough because the tables hold string literals, which live as long as the program.
  std::string_view line;
  Outcome expected;
};

// Puts the line in quotes in failure messages, so that leading and trailing blanks can be seen.
void PrintTo(const TypedNumber& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class NumberEntry : public ::testing::TestWithParam<TypedNumber> {};

TEST_P(NumberEntry, GivesItsValueOrError) {
  EXPECT_EQ(testing::convert_one(GetParam().line, ValueKind::number), GetParam().expected);
}

// An error differs from an invalid entry: the text was read as a number, but its value does not
// fit the single range or the type its suffix asks for.
const Outcome overflow = ErrorNumber{6};
const Outcome type_mismatch = ErrorNumber{13};
const Outcome invalid = Invalid{};

// Blanks may stand anywhere in a decimal number, even between digits, and E and D both start an
// exponent. An exponent without digits counts as 0, so 5E- is 5. Digits and exponent are judged
// together: 1000E-41 is 1E-38, and 0 with a huge exponent stays 0 instead of overflowing. Of the
// two long whole numbers, the one with 39 digits is about 1.23E38 and fits, while the one with 40
// digits is ten times larger and overflows.
INSTANTIATE_TEST_SUITE_P(
    Decimal, NumberEntry,
    ::testing::Values(
        TypedNumber{"12.5", Bits{12.5f}}, TypedNumber{" 1 2 . 5 ", Bits{12.5f}},
        TypedNumber{" - 1 2 . 5 ", Bits{-12.5f}}, TypedNumber{"+.5", Bits{0.5f}},
        TypedNumber{"1e3", Bits{1000.0f}}, TypedNumber{"1D3", Bits{1000.0f}},
        TypedNumber{"1E+3", Bits{1000.0f}}, TypedNumber{"1 E 3", Bits{1000.0f}},
        TypedNumber{"1d - 3", Bits{0.001f}}, TypedNumber{"5E", Bits{5.0f}},
        TypedNumber{"5E-", Bits{5.0f}}, TypedNumber{"007.50", Bits{7.5f}},
        TypedNumber{".000125", Bits{0.000125f}}, TypedNumber{"0.1", Bits{0.1f}},
        // No digits at all: 0 whatever the rest, and never a negative zero.
        TypedNumber{"", Bits{0.0f}}, TypedNumber{"-", Bits{0.0f}}, TypedNumber{".", Bits{0.0f}},
        TypedNumber{"E5", Bits{0.0f}}, TypedNumber{"-0", Bits{0.0f}},
        TypedNumber{"-1E-50", Bits{0.0f}}, TypedNumber{"-1E-46", Bits{0.0f}},
        TypedNumber{"-.E7", Bits{0.0f}},
        // The edges of the single range.
        TypedNumber{"3.4028235E38", Bits{largest_single}},
        TypedNumber{"-3.4028235E38", Bits{-largest_single}},
        TypedNumber{"3.40282356E38", Bits{largest_single}},
        TypedNumber{"1E-45", Bits{smallest_subnormal}},
        TypedNumber{"-1E-45", Bits{-smallest_subnormal}}, TypedNumber{"1E-46", Bits{0.0f}},
        // Above and below half the smallest subnormal.
        TypedNumber{"8E-46", Bits{smallest_subnormal}}, TypedNumber{"7E-46", Bits{0.0f}},
        // The double halfway between the largest single and 2^128 rounds to
        // the even infinity; the double below it to the largest single.
        TypedNumber{"3.4028235677973366E38", overflow},
        TypedNumber{"3.4028235677973362E38", Bits{largest_single}}, TypedNumber{"1E39", overflow},
        TypedNumber{"3.5E38", overflow}, TypedNumber{"-1E39", overflow},
        TypedNumber{"1E400", overflow}, TypedNumber{"3.4028236E38", overflow},
        // Every digit of the exponent counts, up to 1,000,000.
        TypedNumber{"1E100", overflow}, TypedNumber{"1E-100", Bits{0.0f}},
        // Exponents of any length.
        TypedNumber{"1E99999999999999999999999", overflow},
        TypedNumber{"1E-99999999999999999999999", Bits{0.0f}},
        TypedNumber{"0E99999999999999999999999", Bits{0.0f}},
        TypedNumber{"0.000E99999", Bits{0.0f}}, TypedNumber{"1000E-41", Bits{1E-38f}},
        // Past 18 significant digits the rest is dropped but still counts
        // for the magnitude before the point.
        TypedNumber{"123456789012345678901234567890123456789", Bits{1.2345679E38f}},
        TypedNumber{"1234567890123456789012345678901234567890", overflow},
        TypedNumber{"0.00000000000000000000000000000000000000000000000000001", Bits{0.0f}},
        TypedNumber{"1.000000000000000000000000000000000000000001", Bits{1.0f}},
        // Halfway between 1 and the next single once rounded to double: the
        // tie then goes to the even single, 1, although the decimal lies above.
        TypedNumber{"1.00000005960464478", Bits{1.0f}},
        TypedNumber{"1.0000000596046448", Bits{1.0f}},
        TypedNumber{"1.0000000596046452", Bits{1.00000012f}},
        // The 19th and 20th digits would lift the double above the midpoint
        // of the two doubles around that tie; dropped, they leave it there.
        TypedNumber{"1.0000000596046448865", Bits{1.0f}},
        TypedNumber{"1.00000005960464489", Bits{1.00000012f}}));

// A % limits the number to -32768 through 32767 and an & to the signed 32-bit range. Both refuse
// any point or exponent, so 5.% and 1E3% fail although their values are whole. The result is a
// single whatever the suffix: 2147483647& needs 31 bits, a single holds 24, and it rounds to
// 2147483648. For the same reason # does not widen the range, and 1E39# still overflows.
INSTANTIATE_TEST_SUITE_P(
    Suffixes, NumberEntry,
    ::testing::Values(
        TypedNumber{"5!", Bits{5.0f}}, TypedNumber{"5#", Bits{5.0f}}, TypedNumber{"5%", Bits{5.0f}},
        TypedNumber{"5&", Bits{5.0f}}, TypedNumber{"5 %", Bits{5.0f}},
        TypedNumber{"2.5!", Bits{2.5f}}, TypedNumber{"1E3#", Bits{1000.0f}},
        TypedNumber{"-32768%", Bits{-32768.0f}}, TypedNumber{"32767%", Bits{32767.0f}},
        TypedNumber{"2147483647&", Bits{2147483648.0f}},
        TypedNumber{"-2147483648&", Bits{-2147483648.0f}}, TypedNumber{"2.5%", type_mismatch},
        TypedNumber{"40000%", type_mismatch}, TypedNumber{"32768%", type_mismatch},
        TypedNumber{"1E3%", type_mismatch}, TypedNumber{"5.%", type_mismatch},
        TypedNumber{"5.&", type_mismatch}, TypedNumber{"2147483648&", type_mismatch},
        TypedNumber{"99999999999999999999&", type_mismatch}, TypedNumber{"1E39#", overflow}));

// Without a suffix, a value that fits 16 bits is read as a signed 16-bit number: &HFFFF is 65535 -
// 65536 = -1, whereas &H10000 is simply 65536. Longer values are signed in 32 bits in the same
// way. The & suffix turns the 16-bit reading off, so &HFFFF& is 65535, but it refuses values above
// 2147483647. A sign belongs after the radix letter, not before the &. Blanks may surround the
// number but not split it, unlike in decimal entries.
INSTANTIATE_TEST_SUITE_P(
    Radix, NumberEntry,
    ::testing::Values(
        TypedNumber{"&HFFFF", Bits{-1.0f}}, TypedNumber{"&H8000", Bits{-32768.0f}},
        TypedNumber{"&H1F", Bits{31.0f}}, TypedNumber{"&h1f", Bits{31.0f}},
        TypedNumber{"&H-1F", Bits{-31.0f}}, TypedNumber{"&H+1F", Bits{31.0f}},
        TypedNumber{"  &H1F  ", Bits{31.0f}}, TypedNumber{"&O17", Bits{15.0f}},
        TypedNumber{"&o17", Bits{15.0f}}, TypedNumber{"&17", Bits{15.0f}},
        TypedNumber{"&-17", Bits{-15.0f}}, TypedNumber{"&H10000", Bits{65536.0f}},
        TypedNumber{"&HFFFFFFFF", Bits{-1.0f}}, TypedNumber{"&H80000000", Bits{-2147483648.0f}},
        TypedNumber{"&H-8000", Bits{-32768.0f}}, TypedNumber{"&H7FFFFFFF", Bits{2147483648.0f}},
        TypedNumber{"&HFFFF&", Bits{65535.0f}}, TypedNumber{"&HFFFF%", Bits{-1.0f}},
        TypedNumber{"&HFFFF!", Bits{-1.0f}}, TypedNumber{"&H-80000000&", Bits{-2147483648.0f}},
        TypedNumber{"&H", Bits{0.0f}}, TypedNumber{"&", Bits{0.0f}}, TypedNumber{"&O", Bits{0.0f}},
        TypedNumber{"&H-", Bits{0.0f}}, TypedNumber{"&H10000%", type_mismatch},
        TypedNumber{"&HFFFFFFFF&", type_mismatch}, TypedNumber{"&H80000000&", type_mismatch},
        // Beyond 32 bits the digit that overflows ends the number and is
        // left standing after it.
        TypedNumber{"&H100000000", invalid}, TypedNumber{"&O77777777777", invalid},
        TypedNumber{"&H 1F", invalid}, TypedNumber{"&H1F %", invalid}, TypedNumber{"&H1G", invalid},
        TypedNumber{"&8", invalid}, TypedNumber{"-&H1", invalid}));

// In each line something is left over after the longest readable number, or no number can start at
// all. A comma counts as left over here, because a single item is expected.
INSTANTIATE_TEST_SUITE_P(Invalid, NumberEntry,
                         ::testing::Values(TypedNumber{"3,5", invalid},
                                           TypedNumber{"12abc", invalid},
                                           TypedNumber{"1.2.3", invalid},
                                           TypedNumber{"5!!", invalid}, TypedNumber{"--5", invalid},
                                           TypedNumber{"5,", invalid}, TypedNumber{",", invalid},
                                           TypedNumber{"1E3E3", invalid},
                                           TypedNumber{"\"5\"", invalid}));

TEST(ScanNumber, ReportsTheDelimiterAndItsPosition) {
  const ScannedItem<float> first = scan_number(" 12 , &H1F", 0);
  EXPECT_EQ(first.value, 12.0f);
  // The blank after 12 is skipped, so the position is that of the comma itself, not of the end of
  // the digits.
  EXPECT_EQ(first.next, 4u);
  EXPECT_EQ(first.delimiter, ',');

  // Scanning resumes one past the comma. The second item ends the line, so its position is the
  // line's length, 10, and there is no delimiter.
  const ScannedItem<float> second = scan_number(" 12 , &H1F", 5);
  EXPECT_EQ(second.value, 31.0f);
  EXPECT_EQ(second.next, 10u);
  EXPECT_EQ(second.delimiter, std::nullopt);
}

TEST(ConvertEntry, ReadsOneItemOfEachKindBetweenCommas) {
  const ValueKind kinds[] = {ValueKind::number, ValueKind::text, ValueKind::number};
  const auto values = convert_entry(" 1.5 , hello world ,&H10", kinds);
  ASSERT_TRUE(values.has_value());
  // Blanks around the text are dropped but the one inside it stays, and &H10 gives 16.
  EXPECT_EQ(*values, (std::vector<InputValue>{1.5f, std::string("hello world"), 16.0f}));

  EXPECT_FALSE(convert_entry("1.5, hello", kinds).has_value());        // an item missing
  EXPECT_FALSE(convert_entry("1.5, hello, 2, 3", kinds).has_value());  // one too many
  EXPECT_FALSE(convert_entry("1.5 hello, x, 2", kinds).has_value());   // no comma
}

}  // namespace
}  // namespace vortano
