#include "platform/windows/console_breaks.h"

#include <gtest/gtest.h>

namespace vortano::platform {
namespace {

bool event_set() {
  return WaitForSingleObject(break_event(), 0) == WAIT_OBJECT_0;
}

// Each break noted is taken once, in any number; the event the keyboard
// waits on is set exactly while one waits.
TEST(ConsoleBreaks, EachNotedBreakIsTakenOnce) {
  discard_breaks();
  EXPECT_FALSE(event_set());
  EXPECT_FALSE(take_break());
  note_break();
  note_break();
  EXPECT_TRUE(event_set());
  EXPECT_TRUE(take_break());
  EXPECT_TRUE(event_set());
  EXPECT_TRUE(take_break());
  EXPECT_FALSE(event_set());
  EXPECT_FALSE(take_break());
}

TEST(ConsoleBreaks, DiscardedBreaksAreNotTaken) {
  note_break();
  note_break();
  discard_breaks();
  EXPECT_FALSE(event_set());
  EXPECT_FALSE(take_break());
}

}  // namespace
}  // namespace vortano::platform
