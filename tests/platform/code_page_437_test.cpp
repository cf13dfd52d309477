/*
 * Checks a few glyphs against known UTF-8 text, then all 256 bytes for printability, uniqueness
 * and agreement between the code point and its UTF-8 form, which the test decodes by itself.
 */
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace vortano::platform {
namespace {

TEST(Cp437, GlyphSamples) {
  struct Sample {
    int byte;
    const char* utf8;
  };
  const Sample samples[] = {
      {0, " "},        {1, "\u263A"},   {32, " "},       {65, "A"},
      {127, "\u2302"}, {133, "\u00E0"}, {176, "\u2591"}, {177, "\u2592"},
      {178, "\u2593"}, {219, "\u2588"}, {224, "\u03B1"}, {255, "\u00A0"},
  };
  for (const Sample& sample : samples) {
    EXPECT_EQ(code_page_437_utf8(static_cast<std::uint8_t>(sample.byte)), sample.utf8)
        << sample.byte;
  }
}

// Every byte has a printable glyph of its own: no control code, C0 or C1, and
// no two bytes alike but the two blanks.
TEST(Cp437, EveryByteIsOnePrintableCharacter) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t c = code_page_437_glyph(static_cast<std::uint8_t>(byte));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << byte;
    // Byte 0 shows the same blank as byte 32, so it stays out of the set; 255 is U+00A0 and counts
    // as distinct.
    if (byte != 0) {
      EXPECT_TRUE(seen.insert(c).second) << byte;
    }

    const std::string_view utf8 = code_page_437_utf8(static_cast<std::uint8_t>(byte));
    const std::size_t expected_length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    ASSERT_EQ(utf8.size(), expected_length) << byte;
    // The lead byte gives 7, 5 or 4 bits by length, and each further byte adds 6. For U+2588, E2
    // 96 88 gives 2, then 0x96, then 0x2588.
    char32_t decoded = static_cast<unsigned char>(utf8[0]) & (expected_length == 1   ? 0x7F
                                                              : expected_length == 2 ? 0x1F
                                                                                     : 0x0F);
    for (std::size_t i = 1; i < utf8.size(); ++i) {
      decoded = (decoded << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    EXPECT_EQ(decoded, c) << byte;
  }
}

}  // namespace
}  // namespace vortano::platform
