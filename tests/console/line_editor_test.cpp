/*
 * Runs the line editor on scripted keystrokes and checks the line it returns together with what
 * the real console then shows. The fixture feeds the script to an in-memory keyboard, and a
 * wrapper around it records the cursor and the display's update count at each wait for a key. Two
 * tables cover the editing keys and the keys that leave the line alone; single tests cover
 * wrapping, scrolling, screen updates, break and end of input. A last comparison runs the same
 * input through a stream keyboard and through the in-memory one and expects equal results.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>
#include <string>

#include "platform/stream_keyboard.h"
#include "runtime/run_error.h"
#include "tests/console/console_fixture.h"

namespace vortano {
namespace {

using platform::CursorShape;
using platform::Key;
using platform::KeyId;
using testing::ctrl;
using testing::key;
using testing::Script;
using testing::Step;
using testing::Wait;

// Enter, backspace, tab and escape reach the editor as typed characters, while the steps from left
// on are presses of special keys.
const Step enter = "\r";
const Step backspace = "\b";
const Step tab = "\t";
const Step escape = "\x1B";
const Step left = key(KeyId::left);
const Step right = key(KeyId::right);
const Step home = key(KeyId::home);
const Step end = key(KeyId::end);
const Step ins = key(KeyId::insert);
const Step del = key(KeyId::del);
const Step word_left = key(KeyId::ctrl_left);
const Step word_right = key(KeyId::ctrl_right);
const Step erase_to_end = key(KeyId::ctrl_end);
// Marks a gap in the typing, at which the editor brings the line and the screen up to date before
// it waits.
const Step pause = Step::pause();

std::string repeated(char c, std::size_t count) {
  return std::string(count, c);
}

class LineEditorTest : public testing::ConsoleFixture {
 protected:
  // The script must end the entry, with Enter for a normal return. Each call makes a new editor on
  // the same console, so a second call goes on from the output position the first one left, and
  // the recorded waits pile up.
  std::string edit(const Script& script) {
    feed(script);
    return LineEditor(console, keyboard).read_entry();
  }
};

struct Editing {
  const char* name;
  Script script;  // Enter follows
  std::string line;
  int beeps = 0;
};

void PrintTo(const Editing& editing, std::ostream* os) {
  *os << editing.name;
}

// Joins the console fixture to the table, so that each entry runs on a fresh display and keyboard.
class EditingKeys : public LineEditorTest, public ::testing::WithParamInterface<Editing> {};

// The line returned, and the screen rows showing exactly that line: every
// position a change freed is blank again.
TEST_P(EditingKeys, GiveTheLineAndShowIt) {
  Script script = GetParam().script;
  script.push_back(enter);
  const std::string line = edit(script);
  EXPECT_EQ(line, GetParam().line);
  // Five rows hold 400 characters and a line at most 255, so row 5 must come out blank in each
  // case. The start is limited to the line's size because substr throws beyond it: for 240
  // characters, row 5 would start at 320.
  for (std::size_t r = 1; r <= 5; ++r) {
    std::string shown = line.substr(std::min<std::size_t>(line.size(), (r - 1) * 80), 80);
    // The row helper drops trailing blanks, so the expected text has to lose them too, as in "ab
    // ".
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(row(static_cast<int>(r)), shown) << "row " << r;
  }
  EXPECT_EQ(display.bells(), GetParam().beeps);
  // Enter leaves the output just past the line: 255 characters give row 4, column 16. A line that
  // ends exactly at a row end, such as 240, gives column 1 of row 4 and not the waiting column 81.
  EXPECT_EQ(output_row(), static_cast<int>(line.size() / 80) + 1);
  EXPECT_EQ(output_column(), static_cast<int>(line.size() % 80) + 1);
}

// Typed characters overwrite until Insert or Ctrl-R. Left and Home end insert mode; backspace and
// tab keep it. Characters typed ahead go in by batches of at most 16, and a batch that would pass
// 255 is refused whole with one beep: of 256 characters, 15 batches make 240 and the last would
// make 256. A tab after 250 needs 6 blanks to reach the stop, also 256, so it is refused.
// Overwriting at 255 adds no length and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, EditingKeys,
    ::testing::Values(
        Editing{"overwrite", {"abc", home, "X"}, "Xbc"},
        Editing{"overwrite_extends", {"abc", left, "XYZ"}, "abXYZ"},
        Editing{"insert", {"abc", home, ins, "X"}, "Xabc"},
        Editing{"insert_with_ctrl_r", {"abc", home, ctrl('R'), "XY"}, "XYabc"},
        Editing{"insert_toggled_twice", {"abc", home, ins, ctrl('R'), "X"}, "Xbc"},
        Editing{"backspace", {"abc", backspace}, "ab"},
        Editing{"backspace_inside", {"abc", left, backspace}, "ac"},
        Editing{"backspace_at_start_deletes_under", {"abc", home, backspace}, "bc"},
        Editing{"backspace_on_empty_line", {backspace}, ""},
        Editing{"ctrl_h", {"abc", ctrl('H')}, "ab"}, Editing{"del", {"abc", home, del}, "bc"},
        Editing{"del_at_end", {"abc", del}, "abc"}, Editing{"escape", {"abc", escape, "d"}, "d"},
        Editing{"ctrl_u", {"abcdef", ctrl('U')}, ""},
        Editing{"ctrl_end", {"abcdef", home, right, right, erase_to_end}, "ab"},
        Editing{"ctrl_e", {"abcdef", left, left, ctrl('E')}, "abcd"},
        Editing{"home_and_end", {"abc", home, "x", end, "y"}, "xbcy"},
        Editing{"ctrl_k_and_ctrl_n", {"abc", ctrl('K'), "x", ctrl('N'), "y"}, "xbcy"},
        Editing{"left_at_start", {"a", home, left, "b"}, "b"},
        Editing{"ctrl_bracket_is_left", {"abc", Step(Key::of_character(29)), "X"}, "abX"},
        Editing{"right_over_a_character", {"abc", home, right, "X"}, "aXc"},
        Editing{"right_at_end_types_a_blank", {"ab", right, "c"}, "ab c"},
        Editing{"right_at_end_before_enter", {"ab", right}, "ab "},
        Editing{"ctrl_backslash_is_right", {"ab", Step(Key::of_character(28)), "c"}, "ab c"},
        Editing{"tab_at_3", {"abc", tab, "x"}, "abc     x"},
        Editing{"tab_at_5", {"abcde", tab, "x"}, "abcde   x"},
        Editing{"tab_at_8", {"abcdefgh", tab, "x"}, "abcdefgh        x"},
        Editing{"tab_inserts_and_keeps_insert_mode", {"ab", home, ins, tab, "x"}, "        xab"},
        Editing{"backspace_keeps_insert_mode", {"abc", left, ins, backspace, "X"}, "aXc"},
        Editing{"left_switches_insert_off", {"abc", ins, left, "X"}, "abX"},
        Editing{"home_switches_insert_off", {"abc", ins, home, "X"}, "Xbc"},
        Editing{"word_left", {"one two  three", word_left, "X"}, "one two  Xhree"},
        Editing{"word_left_twice", {"one two  three", word_left, word_left, "X"}, "one Xwo  three"},
        Editing{
            "ctrl_b_stops_at_start", {"one two", ctrl('B'), ctrl('B'), ctrl('B'), "X"}, "Xne two"},
        Editing{"word_right", {"one two  three", home, word_right, "X"}, "one Xwo  three"},
        Editing{"ctrl_f_stops_at_end", {"one two", home, ctrl('F'), ctrl('F'), "X"}, "one twoX"},
        Editing{"accented_letter_separates_words",
                {"caff\x8A latte", home, word_right, "X"},
                "caff\x8A Xatte"},
        Editing{"ctrl_j_does_nothing", {"a", ctrl('J'), "b"}, "ab"},
        Editing{"character_253_discarded", {"a\xFD", "b"}, "ab"},
        // A discarded character is no key: the batch around it stays one.
        Editing{"discarded_character_keeps_the_batch",
                {repeated('a', 250), pause,
                 "bcd\xFD"
                 "efg"},
                repeated('a', 250),
                1},
        Editing{"control_characters_typed", {"\x01\x04\x7F\xFE\xFF"}, "\x01\x04\x7F\xFE\xFF"},
        Editing{"ctrl_up_ignored", {"ab", key(KeyId::ctrl_up), "c"}, "abc"},
        // The 255 limit refuses the whole batch that would pass it, once.
        Editing{"one_past_the_limit", {repeated('a', 255), pause, "b"}, repeated('a', 255), 1},
        Editing{
            "batch_past_the_limit", {repeated('a', 250), pause, "bcdefg"}, repeated('a', 250), 1},
        Editing{"typed_in_batches_of_16", {repeated('a', 256)}, repeated('a', 240), 1},
        Editing{"insert_at_the_limit", {repeated('a', 255), home, ins, "x"}, repeated('a', 255), 1},
        Editing{"overwrite_at_the_limit",
                {repeated('a', 255), home, "x"},
                std::string("x").append(repeated('a', 254))},
        Editing{"tab_past_the_limit", {repeated('a', 250), tab}, repeated('a', 250), 1},
        Editing{"right_past_the_limit", {repeated('a', 255), right}, repeated('a', 255), 1}));

// beeps has no default, so each entry must state it; keeping insert mode is the usual case and is
// left out.
struct UselessKey {
  const char* name;
  Key key;
  int beeps;
  bool keeps_insert_mode = true;
};

void PrintTo(const UselessKey& useless, std::ostream* os) {
  *os << useless.name;
}

class UselessKeys : public LineEditorTest, public ::testing::WithParamInterface<UselessKey> {};

// The X typed after the key shows two things at once. It lands in front, so the cursor has not
// moved, and it pushes "abc" along only if insert mode is still on: "Xabc" with it, "Xbc" without.
TEST_P(UselessKeys, BeepOrNotAndLeaveTheLine) {
  const std::string line = edit({"abc", home, ins, GetParam().key, "X", enter});
  EXPECT_EQ(line, GetParam().keeps_insert_mode ? "Xabc" : "Xbc");
  EXPECT_EQ(display.bells(), GetParam().beeps);
}

// Plain function keys are silent, but with Shift, Ctrl or Alt they beep. Ctrl-T is silent because
// it does have an effect, on the key line, and not on the text. Ctrl-J is the one entry that ends
// insert mode, without a beep.
INSTANTIATE_TEST_SUITE_P(
    Table, UselessKeys,
    ::testing::Values(UselessKey{"up", key(KeyId::up), 1}, UselessKey{"down", key(KeyId::down), 1},
                      UselessKey{"ctrl_caret", Key::of_character(30), 1},
                      UselessKey{"ctrl_underscore", Key::of_character(31), 1},
                      UselessKey{"ctrl_home", key(KeyId::ctrl_home), 1},
                      UselessKey{"ctrl_l", ctrl('L'), 1}, UselessKey{"ctrl_g", ctrl('G'), 1},
                      UselessKey{"ctrl_page_down", key(KeyId::ctrl_page_down), 1},
                      UselessKey{"f1", key(KeyId::function, 1), 0},
                      UselessKey{"f12", key(KeyId::function, 12), 0},
                      UselessKey{"shift_f1", key(KeyId::shift_function, 1), 1},
                      UselessKey{"ctrl_f2", key(KeyId::ctrl_function, 2), 1},
                      UselessKey{"alt_f3", key(KeyId::alt_function, 3), 1},
                      UselessKey{"alt_x", key(KeyId::alt_letter, 'x'), 1},
                      UselessKey{"alt_1", key(KeyId::alt_digit, '1'), 1},
                      UselessKey{"alt_minus", key(KeyId::alt_minus, '-'), 1},
                      UselessKey{"alt_equals", key(KeyId::alt_equals, '='), 1},
                      UselessKey{"page_up", key(KeyId::page_up), 1},
                      UselessKey{"page_down", key(KeyId::page_down), 1},
                      UselessKey{"ctrl_page_up", key(KeyId::ctrl_page_up), 1},
                      UselessKey{"shift_tab", key(KeyId::shift_tab), 1},
                      UselessKey{"ctrl_print_screen", key(KeyId::ctrl_print_screen), 1},
                      UselessKey{"ctrl_2", key(KeyId::ctrl_2), 1},
                      UselessKey{"ctrl_down", key(KeyId::ctrl_down), 0},
                      UselessKey{"other", key(KeyId::other), 0}, UselessKey{"ctrl_t", ctrl('T'), 0},
                      UselessKey{"ctrl_j", ctrl('J'), 0, false}));

// Four keys give four waits. The pause lets the a into the line before Insert is awaited, hence
// column 2. Insert turns the cursor into a half block, and Left moves it back to column 1 and
// returns it to an underline. Once the entry has ended the cursor is hidden.
TEST_F(LineEditorTest, CursorShowsOnlyWhileAKeyIsAwaitedInTheShapeOfTheMode) {
  EXPECT_EQ(edit({"a", pause, ins, left, enter}), "a");
  EXPECT_EQ(keyboard.waits, (std::vector<Wait>{{CursorShape::underline, 1, 1},
                                               {CursorShape::underline, 1, 2},
                                               {CursorShape::half_block, 1, 2},
                                               {CursorShape::underline, 1, 1}}));
  EXPECT_EQ(console.state().cursor_shape, CursorShape::hidden);
  EXPECT_EQ(display.cursor_shape(), CursorShape::hidden);
}

// Keys typed ahead (a paste, a redirected input) are all taken before the
// display and standard output are brought up to date: drawn before every
// key, a paste would cost a render per key, and standard output a write per
// line. The echo of a key typed alone is shown before the next wait.
TEST_F(LineEditorTest, DisplayAndOutputAreUpdatedOnlyWhenTheEditorWouldWait) {
  // Three waits, one for each key, and none is preceded by an update because the next key is
  // already there.
  EXPECT_EQ(edit({"12", enter}), "12");
  EXPECT_EQ(os.flushes(), 0);
  EXPECT_EQ(keyboard.updates_before_wait, (std::vector<int>{0, 0, 0}));
  // The record keeps the three zeros of the first entry. The pause at the start causes an update
  // before anything is typed, so 3 and 4 are awaited at count 1 and Enter at 2.
  EXPECT_EQ(edit({pause, "3", "4", pause, enter}), "34");
  EXPECT_EQ(os.flushes(), 2);
  EXPECT_EQ(keyboard.updates_before_wait, (std::vector<int>{0, 0, 0, 1, 1, 2}));
  // The a is awaited at 2, so the Enter before it caused no update. Each of the three pauses then
  // adds one, giving 3, 4 and 5.
  EXPECT_EQ(edit({"a", pause, "b", pause, "c", pause, enter}), "abc");
  EXPECT_EQ(keyboard.updates_before_wait, (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 3, 4, 5}));
}

// Keys that never stop coming (Up, which only beeps) still get the screen
// drawn every so often; Enter follows once it has been drawn twice.
class EndlessKeys final : public platform::Keyboard {
 public:
  explicit EndlessKeys(const platform::MemoryDisplay& display) : display_(display) {}
  // There is a key at each asking, so the editor has no idle moment at which it would draw.
  bool key_waiting() override { return true; }
  platform::KeyWait wait_key() override {
    // The deadline keeps a failure from hanging the test: if the screen is not drawn, Enter still
    // comes after 20 seconds and the count is then found wrong.
    const bool drawn = display_.updates() >= 2 || std::chrono::steady_clock::now() > give_up_;
    return platform::KeyWait::of(drawn ? Key::of_character('\r') : Key::of(KeyId::up));
  }
  void discard_waiting() override {}

 private:
  const platform::MemoryDisplay& display_;
  std::chrono::steady_clock::time_point give_up_ =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
};

TEST_F(LineEditorTest, KeysTypedAheadWithoutEndStillGetTheScreenDrawn) {
  EndlessKeys endless(display);
  LineEditor(console, endless).read_entry();
  // Enter is sent as soon as the count reaches 2, so an exact 2 also means that ending the entry
  // draws nothing more.
  EXPECT_EQ(display.updates(), 2);
}

// The label takes columns 1 to 9, so the entry starts in column 10. Home goes back to that column
// and not to the start of the row; the three digits end at 12 and leave the output at 13.
TEST_F(LineEditorTest, DrawsFromTheOutputPositionInTheCurrentColours) {
  console.print_text("Lunghezza");
  EXPECT_EQ(edit({"12", home, ins, "3", enter}), "312");
  EXPECT_EQ(row(1), "Lunghezza312");
  EXPECT_EQ(output_column(), 13);
}

// From column 75 the six letters fill the row to column 80 and the cursor goes on to row 2. Left
// steps back onto the f, which X replaces. Inserting 0 in front then pushes the X over the row
// end, so the entry ends in row 2, column 2.
TEST_F(LineEditorTest, WrapsPastTheLastColumnAndStepsBackOntoIt) {
  console.set_cursor(1, 75);
  EXPECT_EQ(edit({"abcdef", pause, left, "X", pause, home, ins, "0", enter}), "0abcdeX");
  EXPECT_EQ(row(1).substr(74), "0abcde");
  EXPECT_EQ(row(2), "X");
  // Positions in waits count from 0: 0 to 5 are the waits for the letters, 6 the one for Left.
  EXPECT_EQ(keyboard.waits[6], (Wait{CursorShape::underline, 2, 1}));   // after "abcdef"
  EXPECT_EQ(keyboard.waits[7], (Wait{CursorShape::underline, 1, 80}));  // after Left
  EXPECT_EQ(keyboard.waits[8], (Wait{CursorShape::underline, 2, 1}));   // after "X"
  EXPECT_EQ(output_row(), 2);
  EXPECT_EQ(output_column(), 2);
}

// Ten of the characters stand on row 1 and ten on row 2. Three deletions at the front leave 17, so
// row 1 is full again and columns 8 to 10 of row 2 must be blanked.
TEST_F(LineEditorTest, ShrinkingAcrossRowsBlanksTheFreedPositions) {
  console.set_cursor(1, 71);
  EXPECT_EQ(edit({repeated('x', 20), home, del, del, del, enter}), repeated('x', 17));
  EXPECT_EQ(row(1).substr(70), repeated('x', 10));
  EXPECT_EQ(row(2), repeated('x', 7));
}

// Printed text would wait at column 81 here, but the editor takes the position on to row 2, column
// 1, where the next key would show.
TEST_F(LineEditorTest, EntryThatEndsInTheLastColumnShowsTheCursorOnTheNextRow) {
  console.set_cursor(1, 79);
  EXPECT_EQ(edit({"ab", enter}), "ab");
  EXPECT_EQ(row(1).substr(78), "ab");
  EXPECT_EQ(output_row(), 2);
  EXPECT_EQ(output_column(), 1);
}

// The printed row leaves the output at column 81, and the entry has to start on row 2 without
// touching the full row.
TEST_F(LineEditorTest, StartingOnAFullLineWrapsFirst) {
  console.print_text(repeated('-', 80));
  EXPECT_EQ(edit({"ab", enter}), "ab");
  EXPECT_EQ(row(1), repeated('-', 80));
  EXPECT_EQ(row(2), "ab");
}

// Six letters fit on row 24 and the rest need another row, so the window scrolls and the entry's
// first row is now row 23. Home must follow it: the X has to land on row 23, column 75. The "top"
// scrolls away, and row 25 stays out of it.
TEST_F(LineEditorTest, LongEntryOnTheBottomRowScrollsTheWindow) {
  console.print_text("top");
  console.set_cursor(24, 75);
  EXPECT_EQ(edit({"abcdefghij", pause, home, "X", enter}), "Xbcdefghij");
  EXPECT_EQ(display.scrolls(), 1);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(23).substr(74), "Xbcdef");
  EXPECT_EQ(row(24), "ghij");
  EXPECT_EQ(row(25), "");
}

// The toggle lives in the console and not in the editor, so the second entry finds the line shown
// and hides it. Neither toggle disturbs the typing: c follows "ab", and d follows the first entry
// in column 4.
TEST_F(LineEditorTest, CtrlTShowsAndHidesTheFunctionKeyLine) {
  EXPECT_EQ(edit({"ab", ctrl('T'), "c", enter}), "abc");
  std::string key_line =
      "1       2       3       4       5       6       7       8       9       10";
  EXPECT_EQ(row(25), key_line);
  EXPECT_EQ(row(1), "abc");
  EXPECT_EQ(edit({"d", ctrl('T'), enter}), "d");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(row(1), "abcd");
}

// The x is still pending when Ctrl-C arrives and must be put in first, turning "ab" into "xb". The
// output then moves to the end of the line, column 3, although the cursor stood at column 2. The
// discard drops "zz" but not the q, which comes after the pause.
TEST_F(LineEditorTest, BreakPutsThePendingCharactersInAndEndsAfterTheLine) {
  feed({"ab", home, "x", ctrl('C'), "zz", pause, "q"});
  try {
    LineEditor(console, keyboard).read_entry();
    // FAIL leaves the test at once, so the checks below run only when the expected exception was
    // caught.
    FAIL() << "the break did not end the entry";
  } catch (const BreakRequest&) {
  }
  EXPECT_EQ(row(1), "xb");
  EXPECT_EQ(output_column(), 3);
  EXPECT_EQ(keys.discards(), 1);
  EXPECT_EQ(keys.remaining(), 1u);  // typed after the discard
  EXPECT_EQ(console.state().cursor_shape, CursorShape::hidden);
}

// Left has put the cursor on the 2 when the script runs out, yet the output must end up after the
// whole line, in column 3, so that an error message would not overwrite it.
TEST_F(LineEditorTest, EndOfInputBeforeEnterIsError62WithTheCursorAtTheEnd) {
  feed({"12", left});
  try {
    LineEditor(console, keyboard).read_entry();
    FAIL() << "the end of the input did not end the entry";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 62);
  }
  EXPECT_EQ(row(1), "12");
  EXPECT_EQ(output_column(), 3);
  EXPECT_EQ(console.state().cursor_shape, CursorShape::hidden);
}

// A redirected input's bytes in reads of a few at a time.
class TextReads final : public platform::StreamReads {
 public:
  explicit TextReads(std::string text) : text_(std::move(text)) {}
  bool readable_now() override { return true; }
  std::optional<std::size_t> read(std::span<char> into) override {
    constexpr std::size_t most = 7;
    // The smallest of the three limits keeps a read inside both the caller's buffer and the text
    // that is left. With room for it, 41 bytes come as five reads of 7 and one of 6, so reads end
    // in the middle of a batch of 16. Once the text is used up, the count is 0.
    const std::size_t count = std::min({most, into.size(), text_.size() - at_});
    std::copy_n(text_.data() + at_, count, into.data());
    at_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

// What an entry gave: the line, the rows showing it, the beeps.
struct Edited {
  std::string line;
  std::vector<std::string> rows;
  int beeps;
  friend bool operator==(const Edited&, const Edited&) = default;
};

void PrintTo(const Edited& edited, std::ostream* os) {
  *os << "line \"" << edited.line << "\", " << edited.beeps << " beeps";
}

// Display and console are new for each call, so both keyboards start from the same blank screen
// and position. Rows and bells are read only after the entry has ended, which is why the first
// initializer leaves them empty.
Edited edited_with(platform::Keyboard& keyboard) {
  platform::MemoryDisplay display;
  platform::MemoryOs os{true, true};
  Console console{display, os};
  Edited edited{LineEditor(console, keyboard).read_entry(), {}, 0};
  for (int r = 1; r <= 5; ++r) edited.rows.push_back(display.row_text(r));
  edited.beeps = display.bells();
  return edited;
}

// The characters a stream keyboard holds are typed as one run: the line, its
// echo and its beeps are those of the same keys coming one at a time, runs
// cut by editing keys, by the ends of reads and by the batches of typed
// characters (16) included, and a batch that would make the line too long.
TEST(HeldCharacters, GiveWhatTheSameKeysOneAtATimeGive) {
  // Left is \x1d here and the insert toggle \x12. The escape is in a literal of its own because
  // the c and d after it are hex digits. The last two inputs reach the length limit, one directly
  // and one after two backspaces have taken 250 characters back to 248.
  const std::string inputs[] = {
      "abc\r",
      "ab\bc\r",
      "12\t3\r",
      "ab\x1b"
      "cd\r",
      "abcd\x1d\x1dX\r",
      "abcd\x1d\x1d\x12XYZ\r",
      std::string(40, '7') + "\r",
      std::string(300, 'x') + "\r",
      std::string(250, 'x') + "\b\b" + std::string(20, 'y') + "\r",
  };
  for (const std::string& input : inputs) {
    platform::MemoryKeyboard keys;
    keys.type(input);
    platform::StreamKeyboard stream(std::make_unique<TextReads>(input));
    // Only the length names the input in a failure, since the text itself contains control
    // characters.
    EXPECT_EQ(edited_with(stream), edited_with(keys)) << input.size() << " bytes";
  }
}

// The first entry ends in insert mode. Were that carried over, the second would give "Xcd"; the X
// replaces the c instead.
TEST_F(LineEditorTest, EachEntryStartsEmptyInOverwriteMode) {
  EXPECT_EQ(edit({"ab", ins, enter}), "ab");
  console.next_line();
  EXPECT_EQ(edit({"cd", home, "X", enter}), "Xd");
}

}  // namespace
}  // namespace vortano
