#include "platform/plain_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vortano::platform {
namespace {

// Texts of every length up to three words, with a stream control at every
// place or none, among plain bytes that are letters or lie next to the
// controls' values (which the word test cannot tell from them): the bytes
// before the first control are copied, and nothing is written past the text.
TEST(PlainBytes, CopiedUpToTheFirstStreamControl) {
  const std::string_view fillers[] = {"abcdefgh", "\x01\x08\x0e\x1f\x7f\x80\xff "};
  const char controls[] = {'\0', '\t', '\n', '\v', '\f', '\r'};
  for (const std::string_view filler : fillers) {
    for (std::size_t length = 0; length <= 24; ++length) {
      std::string plain;
      for (std::size_t i = 0; i < length; ++i) plain += filler[i % filler.size()];
      for (std::size_t place = 0; place <= length; ++place) {
        for (const char control : controls) {
          std::string text = plain;
          if (place < length) text[place] = control;
          std::string to(length + 8, '#');
          const std::size_t copied = copy_plain_bytes(text, to.data());
          SCOPED_TRACE(testing::Message() << "length " << length << ", control at " << place);
          ASSERT_EQ(copied, place);
          EXPECT_EQ(to.substr(0, copied), text.substr(0, copied));
          EXPECT_EQ(to.substr(length), std::string(8, '#'));
          if (place == length) break;  // no control: one case
        }
      }
    }
  }
}

}  // namespace
}  // namespace vortano::platform
