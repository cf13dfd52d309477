// The engine's answers when nec2c is missing, refuses the deck, dies or
// prints what cannot be read: one line each, and never a row.
#include "nec2/nec_engine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "nec2/nec_output.h"
#include "tests/support/scripted_process_runner.h"

namespace vortano::nec2 {
namespace {

using platform::ProcessOutcome;
using End = ProcessOutcome::End;

// The same loop at two frequencies. The "0 of 4 frequencies solved" expected below depends on this
// list, so a change here must be carried there.
const std::vector<physics::LoopDesign> designs{
    {.perimeter_m = 3, .conductor_diameter_m = 0.022, .frequency_hz = 14.2e6},
    {.perimeter_m = 3, .conductor_diameter_m = 0.022, .frequency_hz = 7.1e6}};

// Gives back the ModelError's text. A run that succeeds yields "no error", which matches no
// expected message, and an exception of another type escapes and fails the test.
std::string message_for(const ProcessOutcome& answer) {
  testing::ScriptedProcessRunner runner(answer);
  Nec2Engine engine(&runner, "nec2c", 2);
  try {
    engine.figures(designs);
  } catch (const physics::ModelError& e) {
    return e.what();
  }
  return "no error";
}

TEST(Nec2Engine, EachFailureIsOneLine) {
  struct Case {
    ProcessOutcome answer;
    std::string message;
  };
  // The second field is an errno, an exit status or a signal number, depending on the End before
  // it. A refusal quotes one trimmed line: the one with ERROR rather than the card number above
  // it, or the first line of standard error when standard output is empty.
  const Case cases[] = {
      {{End::not_started, ENOENT, "", ""},
       "nec2c not found: install it (Debian: apt install nec2c)"},
      {{End::not_started, EACCES, "", ""}, "nec2c could not be started: Permission denied"},
      {{End::exited, 255, "\n\n  DATA CARD No:   1\n  GEOMETRY DATA CARD ERROR\n", ""},
       "nec2c refused the deck (status 255): GEOMETRY DATA CARD ERROR"},
      {{End::exited, 1, "", "nec2c: out of memory\nmore\n"},
       "nec2c refused the deck (status 1): nec2c: out of memory"},
      {{End::signalled, SIGINT, "", ""}, "nec2c ended by signal 2"},
      {{End::exited, 0, "no solution here\n", ""},
       "nec2c output unreadable: 0 of 4 frequencies solved"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(message_for(c.answer), c.message);
    // This looks at the expected text, but with the equality above it holds for the real message
    // too.
    EXPECT_EQ(c.message.find('\n'), std::string::npos);
  }
}

TEST(Nec2Engine, NotAvailableWithoutAProcessService) {
  Nec2Engine engine(nullptr);
  EXPECT_THROW(
      {
        try {
          engine.figures(designs);
        } catch (const physics::ModelError& e) {
          EXPECT_STREQ(e.what(), "the NEC-2 engine is not available on this system");
          // Thrown again so that EXPECT_THROW still sees it; the catch is there only to compare
          // the text.
          throw;
        }
      },
      physics::ModelError);
}

TEST(Nec2Engine, DeckGoesToStandardInputAndOutputComesBackOnStandardOutput) {
  // Status 0 with empty output: the run itself succeeds and reading it fails, by which time the
  // runner has recorded the program and its input.
  testing::ScriptedProcessRunner runner({End::exited, 0, "", ""});
  Nec2Engine engine(&runner, "/opt/nec2c", 1);
  EXPECT_THROW(engine.figures(designs), physics::ModelError);
  ASSERT_EQ(runner.programs.size(), 1U);  // no more runs once one failed
  EXPECT_EQ(runner.programs[0], "/opt/nec2c");
  // rfind from position 0 can match only at the start, so this asks whether the deck begins with
  // that comment card.
  EXPECT_EQ(runner.inputs[0].rfind("CM vortano", 0), 0U);
}

// A solution block as nec2c prints it, for one frequency.
std::string block(double mhz) {
  // snprintf cuts off what does not fit, so a longer block needs a larger buffer.
  char text[1024];
  std::snprintf(
      text, sizeof text,
      "                                FREQUENCY : %.4E MHz\n"
      "                        --------- ANTENNA INPUT PARAMETERS ---------\n"
      "  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)    ...\n"
      "  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY ...\n"
      "    1     1  1.0000E+00  0.0000E+00  2.9868E-06 -4.5211E-03  1.4613E-01  2.2119E+02  "
      "2.9868E-06 -4.5211E-03  1.4934E-06\n"
      "                               INPUT POWER   =  1.4934E-06 Watts\n"
      "                               RADIATED POWER=  9.8567E-07 Watts\n"
      "                               STRUCTURE LOSS=  5.0775E-07 Watts\n"
      "  AVERAGE POWER GAIN:  6.6000E-01 - SOLID ANGLE USED IN AVERAGING: (+4.0000)*PI "
      "STERADIANS\n",
      mhz);
  return text;
}

TEST(NecOutput, ReadsEachFrequencyAndRefusesWhatIsMissing) {
  const std::string two = block(14.2) + block(7.1);
  const auto s = read_output(two, 2);
  ASSERT_EQ(s.size(), 2U);
  EXPECT_DOUBLE_EQ(s[0].frequency_hz, 14.2e6);
  EXPECT_DOUBLE_EQ(s[1].frequency_hz, 7.1e6);
  // The impedance is the seventh and eighth number of the row, after tag, segment, voltage and
  // current.
  EXPECT_DOUBLE_EQ(s[0].impedance_ohm.real(), 0.14613);
  EXPECT_DOUBLE_EQ(s[0].impedance_ohm.imag(), 221.19);
  // Average gain times input power, 9.85644e-7 W. The printed RADIATED POWER, 9.8567e-7, is
  // 2.6e-11 away and would fail this tolerance.
  EXPECT_NEAR(s[0].radiated_power_w, 0.66 * 1.4934e-6, 1e-15);
  EXPECT_DOUBLE_EQ(s[0].structure_loss_w, 5.0775e-07);

  // Spoils only the first block's reactance. Its start still reads as a number, so the field must
  // be parsed to its end.
  const std::string broken_number = [&] {
    std::string t = two;
    t.replace(t.find("2.2119E+02"), 10, "2.2119E+0x");
    return t;
  }();
  // In order: cut within the second block's first line, one block where two are asked for, the
  // spoiled number, a first table without its frequency line, and nothing. The fourth still holds
  // two frequency lines, so counting those is not enough.
  for (const std::string& bad : {two.substr(0, two.size() / 2 + 40), block(14.2), broken_number,
                                 two.substr(two.find("  TAG")) + block(7.1), std::string()}) {
    EXPECT_THROW(read_output(bad, 2), UnreadableOutput);
  }
}

}  // namespace
}  // namespace vortano::nec2
