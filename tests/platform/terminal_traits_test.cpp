/*
 * Checks that a loaded terminfo entry and a colorterm string together give the expected terminal
 * traits, one table row at a time.
 */
#include "platform/terminal_traits.h"

#include <gtest/gtest.h>

#include "platform/posix/terminfo_entry.h"

namespace vortano::platform {
namespace {

TEST(TerminalTraits, FromTermAndColorterm) {
  struct Case {
    const char* term;
    const char* colorterm;
    bool true_colour;
    bool back_colour_erase;
  };
  // The flags vary independently: "screen" with "24bit" has true colour without colour erase,
  // "xterm" with "yes" the reverse.
  const Case cases[] = {
      {"xterm-256color", "truecolor", true, true},
      {"linux", "", false, true},
      {"screen", "24bit", true, false},  // its terminfo entry does not erase in colour
      {"xterm", "yes", false, true},
      {"no-such-terminal", "", false, false},
      {"", "truecolor", true, false},
  };
  for (const Case& c : cases) {
    // An unknown name still yields an entry, an empty one, so its row expects no colour erase.
    const TerminalTraits traits = terminal_traits(load_terminfo_entry(c.term), c.colorterm);
    EXPECT_EQ(traits.true_colour, c.true_colour) << c.term << " " << c.colorterm;
    EXPECT_EQ(traits.back_colour_erase, c.back_colour_erase) << c.term << " " << c.colorterm;
  }
}

}  // namespace
}  // namespace vortano::platform
