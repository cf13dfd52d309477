/*
 * Checks how typed text becomes a string value, quoted or not. The table converts whole lines as
 * one text item, and the two tests after it call scan_text to check where it stops and which
 * delimiter it reports.
 */
#include "console/text_conversion.h"

#include <gtest/gtest.h>

#include "tests/console/conversion_outcome.h"

namespace vortano {
namespace {

using testing::Invalid;
using testing::Outcome;

struct TypedText {
  std::string_view line;
  Outcome expected;
};

void PrintTo(const TypedText& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class TextEntry : public ::testing::TestWithParam<TypedText> {};

TEST_P(TextEntry, GivesItsTextOrIsInvalid) {
  EXPECT_EQ(testing::convert_one(GetParam().line, ValueKind::text), GetParam().expected);
}

// Quotes matter only at the start of an item: they protect commas and blanks, while a quote
// further on is an ordinary character. A doubled quote is no escape, so the second one is left
// over and makes the entry invalid.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextEntry,
    ::testing::Values(
        TypedText{" 1 ", std::string("1")}, TypedText{"s", std::string("s")},
        TypedText{"S", std::string("S")}, TypedText{"", std::string()},
        TypedText{"   ", std::string()}, TypedText{"  two words  ", std::string("two words")},
        TypedText{"a\"b\"", std::string("a\"b\"")}, TypedText{"\"a,b\"", std::string("a,b")},
        TypedText{"  \" a, b \"  ", std::string(" a, b ")}, TypedText{"\"\"", std::string()},
        // With no closing quote the text runs to the end of the
        // line, blanks included.
        TypedText{"\"open, ended  ", std::string("open, ended  ")},
        TypedText{"  \"", std::string()}, TypedText{"\xC8\x80\xFE", std::string("\xC8\x80\xFE")},
        TypedText{"1,2", Invalid{}}, TypedText{"a,", Invalid{}}, TypedText{"\"ab\" x", Invalid{}},
        TypedText{"\"ab\"\"", Invalid{}}));

TEST(ScanText, StopsAtTheCommaOfAnUnquotedItem) {
  const ScannedItem<std::string> item = scan_text("ab  , cd", 0);
  EXPECT_EQ(item.value, "ab");
  // The two blanks before the comma are passed over but stay out of the value.
  EXPECT_EQ(item.next, 4u);
  EXPECT_EQ(item.delimiter, ',');
}

TEST(ScanText, SkipsBlanksAfterTheClosingQuote) {
  const ScannedItem<std::string> item = scan_text("\"ab\"   ,", 0);
  EXPECT_EQ(item.value, "ab");
  // The closing quote is at 3 and the blanks at 4 to 6.
  EXPECT_EQ(item.next, 7u);
  EXPECT_EQ(item.delimiter, ',');
}

}  // namespace
}  // namespace vortano
