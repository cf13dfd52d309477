/*
 * Feeds key presses to LineInput through an in-memory keyboard and checks the value it returns
 * together with what the screen and standard output show. The fixture supplies the console, the
 * keyboard and the captured output, and each test queues its keys before it asks for input, since
 * the call reads them at once. Number prompts run from a table of dialogues; the single tests
 * cover scrolling, long entries, break, end of input and redirected streams.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/run_error.h"
#include "tests/console/console_fixture.h"

namespace vortano {
namespace {

using platform::KeyId;
using testing::ctrl;
using testing::key;
using testing::Script;

class LineInputTest : public testing::ConsoleFixture {
 protected:
  // The base fixture's members are constructed before this one, so it can bind to them here.
  LineInput input{console, keyboard};
};

struct Prompt {
  const char* name;
  const char* typed;  // the entries, each ended by CR
  // An entry for every attempt: all but the last are refused, and the last one gives the value.
  std::vector<std::string> rows;
  float value;
};

void PrintTo(const Prompt& prompt, std::ostream* os) {
  *os << prompt.name;
}

class NumberPrompt : public LineInputTest, public ::testing::WithParamInterface<Prompt> {};

// The label's row, what follows it, and the next label's place.
TEST_P(NumberPrompt, ShowsTheEntryAndAsksAgainUntilItIsValid) {
  console.print_text("Lunghezza");
  feed({GetParam().typed});
  EXPECT_EQ(input.input_number(), GetParam().value);
  const std::vector<std::string>& rows = GetParam().rows;
  // Screen rows count from 1 and the vector from 0, hence the offset.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(row(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
  }
  // The overflow case fills five rows, so the next output belongs on row 6, column 1.
  EXPECT_EQ(output_row(), static_cast<int>(rows.size()) + 1);
  EXPECT_EQ(output_column(), 1);
  EXPECT_EQ(row(static_cast<int>(rows.size()) + 1), "");
  EXPECT_EQ(console.state().cursor_shape, platform::CursorShape::hidden);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberPrompt,
    ::testing::Values(
        Prompt{"valid", "12.5\r", {"Lunghezza? 12.5"}, 12.5f},
        Prompt{"empty", "\r", {"Lunghezza?"}, 0.0f},
        Prompt{"invalid", "3,5\r7\r", {"Lunghezza? 3,5", "", "Ricominciare da capo", "? 7"}, 7.0f},
        Prompt{"overflow",
               "1E39\r7\r",
               {"Lunghezza? 1E39", "", "Overflow", "Ricominciare da capo", "? 7"},
               7.0f},
        Prompt{"type_mismatch",
               "2.5%\r7\r",
               {"Lunghezza? 2.5%", "", "Mancata corrispondenza dei tipi", "Ricominciare da capo",
                "? 7"},
               7.0f},
        Prompt{"twice_invalid",
               "x\r40000%\r-2\r",
               {"Lunghezza? x", "", "Ricominciare da capo", "? 40000%", "",
                "Mancata corrispondenza dei tipi", "Ricominciare da capo", "? -2"},
               -2.0f}));

TEST_F(LineInputTest, TextAnswersAreReturnedAsTyped) {
  feed({"s\r", "S\r", "\"a,b\"\r", "a,b\r ok \r", "\r"});
  EXPECT_EQ(input.input_text(), "s");
  EXPECT_EQ(input.input_text(), "S");
  EXPECT_EQ(input.input_text(), "a,b");
  EXPECT_EQ(input.input_text(), "ok");
  EXPECT_EQ(input.input_text(), "");
  EXPECT_EQ(row(4), "? a,b");
  EXPECT_EQ(row(6), "Ricominciare da capo");
  EXPECT_EQ(row(7), "?  ok");
  // The fourth call takes rows 4 to 7, because the unquoted a,b is refused and followed by a blank
  // row, the message and a new mark. The empty answer then uses row 8, which leaves output on row
  // 9.
  EXPECT_EQ(output_row(), 9);
}

TEST_F(LineInputTest, InvalidEntryAtTheBottomScrollsTheWindow) {
  console.set_cursor(24, 1);
  console.print_text("Potenza");
  feed({"3,5\r", "100\r"});
  EXPECT_EQ(input.input_number(), 100.0f);
  // The dialogue needs four rows and then a fresh one, so starting on row 24 scrolls the window by
  // four and moves the label to row 20.
  EXPECT_EQ(row(20), "Potenza? 3,5");
  EXPECT_EQ(row(21), "");
  EXPECT_EQ(row(22), "Ricominciare da capo");
  EXPECT_EQ(row(23), "? 100");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(output_row(), 24);
  EXPECT_EQ(output_column(), 1);
}

// Enter on an earlier row of a long entry: what follows starts below the
// entry's last row, not below the row the cursor stood on.
TEST_F(LineInputTest, EnterOnAnEarlierRowContinuesBelowTheWholeEntry) {
  const std::string text(100, 'a');
  console.print_text("Nome");
  feed({text, key(KeyId::home), "\r"});
  EXPECT_EQ(input.input_text(), text);
  // The label and the mark take 6 of the 80 columns, so 74 letters fit here and the other 26 wrap
  // to row 2.
  EXPECT_EQ(row(1), "Nome? " + text.substr(0, 74));
  EXPECT_EQ(row(2), text.substr(74));
  console.print_text("next");
  EXPECT_EQ(row(3), "next");
}

TEST_F(LineInputTest, BreakWaitingWhenTheEntryBeginsEndsTheProgram) {
  console.print_text("Lunghezza");
  feed({ctrl('C'), "12\r"});
  EXPECT_THROW(input.input_number(), BreakRequest);
  EXPECT_EQ(row(1), "Lunghezza?");
  // The label, the question mark and a blank fill 11 columns; the break leaves output right behind
  // them, with no new line.
  EXPECT_EQ(output_column(), 12);
  EXPECT_EQ(keys.discards(), 1);
  // The 12 typed after the break is thrown away with it, so it cannot answer a later prompt.
  EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(LineInputTest, EndOfInputIsNotAskedAgain) {
  feed({"12"});
  try {
    input.input_number();
    FAIL() << "no error at the end of the input";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 62);
  }
  EXPECT_EQ(row(1), "? 12");
  // A repeated prompt would have put its message on this row, after a blank one.
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(output_column(), 5);
}

// Redirected output gets the mark, the whole entry once Enter is pressed and
// the messages; the screen gets only the echo while the line is edited, at
// its own output position.
TEST_F(LineInputTest, RedirectedOutputGetsThePromptTheEntryAndTheMessages) {
  redirect(false, true);
  console.print_text("Potenza");
  feed({"3,5\r", "1", key(KeyId::left), "2\r"});
  EXPECT_EQ(input.input_number(), 2.0f);
  EXPECT_EQ(os.stdout_bytes(), "Potenza? 3,5\r\n\r\nRicominciare da capo\r\n? 2\r\n");
  // The second entry's echo starts in column 4, after 3,5 from the first. The 2 overwrites the 1
  // there, so the screen shows 3,52 while the output receives only the finished 2.
  EXPECT_EQ(row(1), "3,52");
  EXPECT_EQ(row(2), "");
}

TEST_F(LineInputTest, WithBothStreamsRedirectedTheScreenStaysUntouched) {
  redirect(true, true);
  feed({"ab", key(KeyId::home), "x\r"});
  EXPECT_EQ(input.input_text(), "xb");
  EXPECT_EQ(os.stdout_bytes(), "? xb\r\n");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(output_row(), 1);
  EXPECT_EQ(output_column(), 1);
}

TEST_F(LineInputTest, AfterABreakPrintingGoesToRedirectedOutputAgain) {
  redirect(false, true);
  feed({"ab", ctrl('C')});
  EXPECT_THROW(input.input_text(), BreakRequest);
  console.print_text("*");
  // The unfinished ab never reaches the output, because an entry is written there only on Enter.
  EXPECT_EQ(os.stdout_bytes(), "? *");
  EXPECT_EQ(row(1), "ab");
}

// Keys typed ahead never make the program wait; its standard output goes
// out all the same, at least every so often, while they come slowly.
TEST_F(LineInputTest, OutputGoesOutWhileKeysTypedAheadKeepComing) {
  class SlowTypist final : public platform::Keyboard {
   public:
    explicit SlowTypist(platform::MemoryKeyboard& keys) : keys_(keys) {}
    bool key_waiting() override { return keys_.key_waiting(); }
    platform::KeyWait wait_key() override {
      // With one wait for each of the 65 keys, the delays add up to at least 260 ms, long enough
      // for a flush to fall due during the entry.
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
      return keys_.wait_key();
    }
    void discard_waiting() override { keys_.discard_waiting(); }

   private:
    platform::MemoryKeyboard& keys_;
  };
  redirect(false, true);
  keys.type(std::string(64, '1') + "\r");
  SlowTypist typist(keys);
  LineInput slow_input(console, typist);
  slow_input.input_text();
  EXPECT_GE(os.flushes(), 1);
}

}  // namespace
}  // namespace vortano
