/*
 * Drives the console through its printing, cursor, colour and key line calls and compares the
 * result with values worked out by hand. Each test builds its own Screen, which owns an in-memory
 * display, an in-memory operating system and a console joined to both, so nothing carries over
 * from one test to the next. Cells and the visible cursor are read back from the display, the
 * output position and colours from the console's state, and redirected bytes from the operating
 * system. Rows and columns count from 1, and column 81 stands for a full row whose wrap has not
 * happened yet.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/run_error.h"
#include "tests/support/grid_text.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_os.h"

namespace vortano {
namespace {

using platform::Cell;
using platform::DisplayStart;
using platform::MemoryDisplay;
using platform::MemoryOs;

// The console on an in-memory display, prepared as the program entry does.
struct Screen {
  // The flags tell what is the console, while set_redirection takes what is redirected, hence the
  // negations: Screen({}, true, false) has its input from the console and its output redirected.
  // Preparing does not activate the console; a later call such as the first print does.
  explicit Screen(DisplayStart start = {}, bool stdin_is_console = true,
                  bool stdout_is_console = true)
      : display(start), os(stdin_is_console, stdout_is_console), console(display, os) {
    console.set_redirection(!stdin_is_console, !stdout_is_console);
    console.prepare_console();
  }

  // Gives the row at its full width with trailing blanks, so an expected text has to be padded
  // before it can match.
  std::string row(int r) const { return display.row_text(r); }
  std::uint8_t attribute(int r, int c) const { return display.cell(r, c).attribute; }
  // The output position is where the next character goes. The display's own cursor can stand
  // elsewhere while it is hidden.
  int row_now() const { return console.state().cursor_row; }
  int column_now() const { return console.state().cursor_column; }

  // Puts a label at the start of every row, straight into the display.
  void label_rows() {
    // Writing past the console leaves its position, colours and activation as they are. Afterwards
    // the labels tell which row moved where: row 1 reading "row2" means the window scrolled once.
    for (int r = 1; r <= display.grid().rows(); ++r) {
      const std::string label = "row" + std::to_string(r);
      std::vector<Cell> cells;
      for (const char c : label) cells.push_back({static_cast<std::uint8_t>(c), 7});
      display.write_cells(r, 1, cells);
    }
  }

  // Members are constructed in the order declared, and the console's constructor is given the
  // display and the operating system, so both must stand before it.
  MemoryDisplay display;
  MemoryOs os;
  Console console;
};

// resize cuts as well as fills: a text longer than the width would lose its end and could then
// match a wrong row.
std::string padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

const std::string blank_row(80, ' ');

// Filling a row leaves the position at column 81 instead of wrapping at once. The wrap waits for
// the next output, which is why a line end here moves to row 2 and not to row 3.
TEST(ScreenOutput, EightyCharactersFillTheRowAndWaitAtItsEnd) {
  const std::string full(80, 'a');

  Screen line_end;
  line_end.console.print_text(full);
  EXPECT_EQ(line_end.row(1), full);
  EXPECT_EQ(line_end.row_now(), 1);
  EXPECT_EQ(line_end.column_now(), 81);
  line_end.console.print_text_line("");  // no blank row after a full line
  EXPECT_EQ(line_end.row_now(), 2);
  EXPECT_EQ(line_end.column_now(), 1);
  line_end.console.print_text("b");
  EXPECT_EQ(line_end.row(2), padded("b"));

  // A single character makes the pending wrap too: 'b' lands in row 2, column 1, and leaves the
  // position at column 2.
  Screen next_char;
  next_char.console.print_text(full);
  next_char.console.put_char('b');
  EXPECT_EQ(next_char.row(2), padded("b"));
  EXPECT_EQ(next_char.row_now(), 2);
  EXPECT_EQ(next_char.column_now(), 2);
}

// The room on the row decides, not the wrap at its end. From column 75 six columns are left (75 to
// 80), too few for ten characters or for the seven bytes of the number, so the whole item moves
// down unsplit.
TEST(ScreenOutput, AnItemThatDoesNotFitStartsOnTheNextRow) {
  struct Case {
    int column;
    bool number;  // print_number(3.281) instead of a 10-character text
    int row;      // where the item lands
    int first_column;
  };
  const Case cases[] = {
      {75, false, 2, 1},
      {71, false, 1, 71},  // ends exactly in the last column
      {74, true, 1, 74},   // " 3.281 " is 7 bytes: columns 74 to 80
      {75, true, 2, 1},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.console.set_cursor(1, c.column);
    std::string item = "0123456789";
    if (c.number) {
      screen.console.print_number(3.281f);
      item = " 3.281 ";
    } else {
      screen.console.print_text(item);
    }
    // Columns count from 1 and string positions from 0, so column 71 is position 70.
    const auto first = static_cast<std::size_t>(c.first_column - 1);
    EXPECT_EQ(screen.row(c.row).substr(first, item.size()), item) << "from column " << c.column;
    EXPECT_EQ(screen.row_now(), c.row);
    EXPECT_EQ(screen.column_now(), c.first_column + static_cast<int>(item.size()));
  }
}

// An item longer than a row is split only because it already starts in column 1: 80 characters
// fill row 1 and the other 20 leave the position at column 21 of row 2.
TEST(ScreenOutput, ALongTextWrapsFromColumnOne) {
  Screen screen;
  screen.console.print_text(std::string(80, 'a') + std::string(20, 'b'));
  EXPECT_EQ(screen.row(1), std::string(80, 'a'));
  EXPECT_EQ(screen.row(2), padded(std::string(20, 'b')));
  EXPECT_EQ(screen.row_now(), 2);
  EXPECT_EQ(screen.column_now(), 21);

  // 256 bytes or more never fit: a new line first, unless at column 1.
  Screen long_item;
  long_item.console.print_text("x");
  // The x has taken column 1, so the long item starts on row 2. 256 is 3 * 80 + 16: rows 2 to 4
  // are full and row 5 holds the last 16.
  long_item.console.print_text(std::string(256, 'c'));
  EXPECT_EQ(long_item.row(1), padded("x"));
  EXPECT_EQ(long_item.row(2), std::string(80, 'c'));
  EXPECT_EQ(long_item.row(5), padded(std::string(16, 'c')));
}

// The scrolling window is rows 1 to 24. A line end on row 25, which lies outside it, has the same
// effect as one on row 24: one scroll, and the position at the start of row 24.
TEST(ScreenOutput, ALineEndOnTheBottomRowScrollsTheWindowButNotTheLastRow) {
  for (const int start_row : {24, 25}) {
    Screen screen;
    screen.label_rows();
    screen.console.set_color(3, 1);
    screen.console.set_cursor(start_row, 5);
    screen.console.next_line();
    EXPECT_EQ(screen.row(1), padded("row2")) << "from row " << start_row;
    EXPECT_EQ(screen.row(23), padded("row24"));
    EXPECT_EQ(screen.row(24), blank_row);
    // The row scrolled in takes the current colours, 1 * 16 + 3 = 0x13, although the labelled
    // cells had attribute 7.
    EXPECT_EQ(screen.attribute(24, 1), 0x13);
    EXPECT_EQ(screen.row(25), padded("row25"));
    EXPECT_EQ(screen.row_now(), 24);
    EXPECT_EQ(screen.column_now(), 1);
  }

  // Text that wraps on the bottom row scrolls the same way.
  Screen wrap;
  wrap.label_rows();
  wrap.console.set_cursor(24, 1);
  // The 80 letters overwrite row 24 completely, and only the b that follows forces the scroll.
  // That carries the letters to row 23 and leaves "bc" on the new row 24.
  wrap.console.print_text(std::string(80, 'a') + "bc");
  EXPECT_EQ(wrap.row(22), padded("row23"));
  EXPECT_EQ(wrap.row(23), std::string(80, 'a'));
  EXPECT_EQ(wrap.row(24), padded("bc"));
  EXPECT_EQ(wrap.row(25), padded("row25"));
}

// Clearing reaches row 25 as well, which scrolling leaves alone. ASSERT_EQ stops the test at the
// first wrong attribute, where EXPECT_EQ could report up to 2000 cells.
TEST(ScreenOutput, ClearBlanksEveryRowInTheCurrentColours) {
  Screen screen;
  screen.label_rows();
  screen.console.print_text("text");
  screen.console.set_color(2, 0);
  screen.console.clear_screen();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(screen.row(r), blank_row) << "row " << r;
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(screen.attribute(r, c), 2) << r << "," << c;
  }
  EXPECT_EQ(screen.row_now(), 1);
  EXPECT_EQ(screen.column_now(), 1);
}

// The low four bits of the foreground are kept, the low three bits of the background go into bits
// 4 to 6, and a foreground of 16 or more sets bit 7. For 20,9 that is 4 + 1 * 16 + 128 = 148.
TEST(ScreenOutput, SetColorComputesTheAttribute) {
  struct Case {
    int foreground, background, attribute;
  };
  const Case cases[] = {{3, 0, 3},    {9, 0, 9},     {2, 1, 18}, {16, 0, 128},
                        {20, 9, 148}, {31, 15, 255}, {0, 8, 0},  {15, 7, 127}};
  for (const Case& c : cases) {
    Screen screen;
    screen.console.set_color(c.foreground, c.background);
    EXPECT_EQ(screen.console.state().text_attribute, c.attribute)
        << c.foreground << "," << c.background;
    // The state keeps the numbers as they were given, even where the attribute drops a bit: a
    // background of 8 stays 8 here but adds nothing to the attribute.
    EXPECT_EQ(screen.console.state().foreground, c.foreground);
    EXPECT_EQ(screen.console.state().background, c.background);
  }
}

// Valid foregrounds run from 0 to 31 and backgrounds from 0 to 15, so each pair is just one step
// outside on one side.
TEST(ScreenOutput, SetColorOutOfRangeRaisesError5AndChangesNothing) {
  const int wrong[][2] = {{32, 0}, {7, 16}, {-1, 0}, {0, -1}};
  for (const auto& colours : wrong) {
    Screen screen;
    try {
      screen.console.set_color(colours[0], colours[1]);
      ADD_FAILURE() << "no error for " << colours[0] << "," << colours[1];
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), 5);
    }
    // The refused call has activated the console all the same, while the colours are still the
    // ones it started with.
    EXPECT_TRUE(screen.console.state().console_active);
    EXPECT_EQ(screen.console.state().foreground, 7);
    EXPECT_EQ(screen.console.state().background, 0);
    EXPECT_EQ(screen.console.state().text_attribute, 7);
  }
}

// Stops are at columns 1, 9, 17 and so on, eight apart. From column 73 the eight blanks fill the
// row and the position waits at 81; from 81 the pending wrap comes first and the tab then runs
// from column 1 to 9 on row 2.
TEST(ScreenOutput, TabWritesBlanksUpToTheNextStop) {
  struct Case {
    int column;
    int row_after, column_after;
  };
  const Case cases[] = {{1, 1, 9}, {9, 1, 17}, {2, 1, 9}, {73, 1, 81}, {81, 2, 9}};
  for (const Case& c : cases) {
    Screen screen;
    screen.console.set_color(4, 0);
    // The row is filled with x first, so that a tab which only moved the position without writing
    // blanks would be noticed.
    screen.console.print_text(std::string(80, 'x'));
    screen.console.set_cursor(1, c.column);
    screen.console.put_char('\t');
    EXPECT_EQ(screen.row_now(), c.row_after) << "from column " << c.column;
    EXPECT_EQ(screen.column_now(), c.column_after) << "from column " << c.column;
    // After a wrap the blanks begin in column 1 of the new row, not in the column the tab was
    // typed at.
    const int first = c.row_after == 1 ? c.column : 1;
    const int last = c.column_after - 1;
    for (int col = first; col <= last; ++col) {
      EXPECT_EQ(screen.display.cell(c.row_after, col), (Cell{' ', 4})) << "column " << col;
    }
  }
}

// Codes 10 and 13 both go to the start of the next row, and 13 from the waiting column 81 still
// moves down only one row. Codes 28 and 29 step right and left across row ends, 30 and 31 up and
// down. At the corners and edges of the window, such as 28 at row 24, column 80, they stay put
// instead of scrolling.
TEST(ScreenOutput, ControlCodesMoveThePositionAndWriteNoCell) {
  struct Case {
    std::uint8_t code;
    int row, column;
    int row_after, column_after;
  };
  const Case cases[] = {
      {7, 5, 5, 5, 5},   {10, 5, 5, 6, 1},   {13, 5, 81, 6, 1},    {11, 5, 5, 1, 1},
      {28, 5, 5, 5, 6},  {28, 5, 80, 6, 1},  {28, 24, 80, 24, 80}, {29, 5, 5, 5, 4},
      {29, 5, 1, 4, 80}, {29, 1, 1, 1, 1},   {30, 5, 3, 4, 3},     {30, 1, 3, 1, 3},
      {31, 5, 3, 6, 3},  {31, 24, 3, 24, 3},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.label_rows();
    screen.console.set_cursor(c.row, c.column);
    // This has to be a copy, not a reference: it is compared with the display after the code has
    // been put out.
    const platform::CellGrid before = screen.display.grid();
    screen.console.put_char(c.code);
    EXPECT_EQ(screen.row_now(), c.row_after) << "code " << int{c.code};
    EXPECT_EQ(screen.column_now(), c.column_after) << "code " << int{c.code};
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(screen.row(r), row_text(before, r)) << "row " << r;
    EXPECT_EQ(screen.display.scrolls(), 0);
    EXPECT_EQ(screen.display.bells(), c.code == 7 ? 1 : 0);
  }

  // Code 12 is tested apart from the table because it does change cells: it blanks all the rows,
  // the last one included, and goes to row 1.
  Screen form_feed;
  form_feed.label_rows();
  form_feed.console.set_cursor(5, 5);
  form_feed.console.put_char(12);
  EXPECT_EQ(form_feed.row(1), blank_row);
  EXPECT_EQ(form_feed.row(25), blank_row);
  EXPECT_EQ(form_feed.row_now(), 1);
}

// Backspace (8) and escape (27) have no effect of their own in output; they fill a cell like a
// letter.
TEST(ScreenOutput, OtherBytesShowTheirGlyph) {
  Screen screen;
  for (const std::uint8_t c : {0, 1, 8, 27, 127, 255}) screen.console.put_char(c);
  // The first byte is zero, so the string is built with its length of 6; without it, it would end
  // before the first character.
  const char expected[] = {0, 1, 8, 27, 127, static_cast<char>(255)};
  EXPECT_EQ(screen.row(1).substr(0, 6), std::string(expected, 6));
  EXPECT_EQ(screen.column_now(), 7);
}

// A text without control codes that fits goes to the display as one run; any
// other item goes byte by byte. Printing each item byte by byte instead must
// leave the same screen, also across wraps and scrolls.
TEST(ScreenOutput, ARunOfCellsLeavesTheSameScreenAsCharacterOutput) {
  Screen runs;
  Screen bytes;
  for (int i = 0; i < 300; ++i) {
    // Lengths run from 1 to 23 in a scattered order, so items meet the row end with different
    // amounts of room left. Every fifth one ends in 127 or 255, alternately.
    std::string item(static_cast<std::size_t>(i * 7 % 23 + 1), static_cast<char>('A' + i % 26));
    if (i % 5 == 0) item.back() = static_cast<char>(i % 2 == 0 ? 127 : 255);
    const int colour = i % 16;
    runs.console.set_color(colour, i % 8);
    bytes.console.set_color(colour, i % 8);
    runs.console.print_text(item);
    // put_char knows nothing of whole items, so the room rule is applied by hand. At column 75,
    // used is 74 and 6 columns are left, so an item of 10 gets a line end first; at column 81 none
    // are left.
    const int used = bytes.column_now() - 1;
    if (80 - used < static_cast<int>(item.size())) bytes.console.put_char(13);
    for (const char c : item) bytes.console.put_char(static_cast<std::uint8_t>(c));
    ASSERT_EQ(runs.row_now(), bytes.row_now()) << "item " << i;
    ASSERT_EQ(runs.column_now(), bytes.column_now()) << "item " << i;
  }
  // Guards the test itself: without a scroll the comparison would say nothing about scrolled rows.
  EXPECT_GT(runs.display.scrolls(), 0);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(runs.display.cell(r, c), bytes.display.cell(r, c)) << r << "," << c;
    }
  }
}

// Row 25 is outside the window, so the position is recorded as row 24 with a scroll still owed.
// The first output pays it and the second must not scroll again. The column is kept: x lands in
// column 10, after nine blanks.
TEST(ScreenOutput, StartingOnTheLastRowScrollsOnceAtTheFirstOutput) {
  DisplayStart start;
  start.cursor_row = 25;
  start.cursor_column = 10;
  Screen screen(start);
  screen.label_rows();
  EXPECT_EQ(screen.row_now(), 24);
  EXPECT_TRUE(screen.console.state().scroll_on_activate);
  EXPECT_EQ(screen.display.scrolls(), 0);  // preparing draws nothing

  screen.console.print_text("x");
  screen.console.print_text("y");
  EXPECT_EQ(screen.display.scrolls(), 1);
  EXPECT_EQ(screen.row(1), padded("row2"));
  EXPECT_EQ(screen.row(23), padded("row24"));
  EXPECT_EQ(screen.row(24), padded(std::string(9, ' ') + "xy"));
  EXPECT_EQ(screen.row(25), padded("row25"));
}

// A usable mode of 40 or 80 columns with 25, 43 or 50 rows is taken as it is. Otherwise a switch
// is recorded: 40x30 keeps its 40 columns but gets 25 rows, and 132x43 becomes 80x25. An unusable
// mode is switched even at 80x25.
TEST(ScreenOutput, TheDisplayGeometryIsUsedOnlyInAUsableTextMode) {
  struct Case {
    int columns, rows;
    bool usable;
    int model_columns, model_rows;
    bool switched;
  };
  const Case cases[] = {
      {80, 25, true, 80, 25, false}, {40, 25, true, 40, 25, false}, {80, 43, true, 80, 43, false},
      {40, 50, true, 40, 50, false}, {80, 24, true, 80, 25, true},  {40, 30, true, 40, 25, true},
      {132, 43, true, 80, 25, true}, {80, 25, false, 80, 25, true},
  };
  for (const Case& c : cases) {
    DisplayStart start;
    start.columns = c.columns;
    start.rows = c.rows;
    start.text_mode_usable = c.usable;
    start.cursor_row = 3;
    start.cursor_column = 4;
    Screen screen(start);
    const ConsoleState& state = screen.console.state();
    EXPECT_EQ(state.screen_columns, c.model_columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(state.screen_rows, c.model_rows) << c.columns << "x" << c.rows;
    // The window ends one row above the last, so a 43-row display scrolls rows 1 to 42.
    EXPECT_EQ(state.window_bottom, c.model_rows - 1);
    EXPECT_EQ(state.mode_switched, c.switched);
    // A switch makes the old cursor position meaningless, so output starts at 1,1.
    EXPECT_EQ(state.cursor_row, c.switched ? 1 : 3);
    EXPECT_EQ(state.cursor_column, c.switched ? 1 : 4);
  }
}

// Preparing only records the switch; the display is still untouched then. The first print sets the
// mode, and two prints set it just once. The text lands on row 1, not on row 7 where the cursor
// started.
TEST(ScreenOutput, ASwitchedModeIsSetAtActivation) {
  DisplayStart start;
  start.columns = 100;
  start.rows = 30;
  start.cursor_row = 7;
  Screen screen(start);
  EXPECT_EQ(screen.display.mode_sets(), 0);
  screen.console.print_text("abc");
  screen.console.print_text_line("def");
  EXPECT_EQ(screen.display.mode_sets(), 1);
  EXPECT_EQ(screen.display.grid().columns(), 80);
  EXPECT_EQ(screen.display.grid().rows(), 25);
  EXPECT_EQ(screen.row(1), padded("abcdef"));
}

// In the stream a line feed and a carriage return each become CR LF, a zero byte is dropped and a
// bell is passed on as a byte. The display neither sounds nor changes, and its output position
// stays at 1,1.
TEST(ScreenOutput, RedirectedOutputGoesToStandardOutputWithCrLf) {
  Screen screen({}, true, false);
  screen.label_rows();
  screen.console.print_text_line("Potenza");
  screen.console.beep();
  screen.console.print_text(std::string("A\nB", 3) + std::string(1, '\0') + "C\rD\a");
  EXPECT_EQ(screen.os.stdout_bytes(), std::string("Potenza\r\n\aA\r\nBC\r\nD\a"));
  EXPECT_EQ(screen.display.bells(), 0);
  EXPECT_EQ(screen.row(1), padded("row1"));
  EXPECT_EQ(screen.row_now(), 1);
  EXPECT_EQ(screen.column_now(), 1);

  // Colours and clearing still act on the screen, and write nothing.
  screen.os.clear_stdout();
  screen.console.set_color(2, 0);
  screen.console.clear_screen();
  EXPECT_EQ(screen.row(1), blank_row);
  EXPECT_EQ(screen.attribute(1, 1), 2);
  EXPECT_EQ(screen.os.stdout_bytes(), "");
  // The stream's column has its own counter, which clearing the screen does not reset. After the
  // last line end D moves it from 1 to 2, and the bell byte counts as a character too, giving 3.
  EXPECT_EQ(screen.console.state().stream_column, 3);
}

// Counting starts at 1 and uses the same stops as the screen: after "1234567" the column is 8 and
// a tab gives 9, after "12345678" it is 9 and a tab gives 17. Codes 11, 12 and 13 start the count
// again. The literal before "d" is split because d would otherwise be read as part of the hex
// escape.
TEST(ScreenOutput, RedirectedColumnCountsTabStopsAndDecidesTheRoom) {
  struct Case {
    const char* text;
    int column;
  };
  const Case cases[] = {{"\t", 9},
                        {"abc\t", 9},
                        {"12345678\t", 17},
                        {"1234567\t", 9},
                        {"abc\x0b", 1},
                        {"abc\x0c"
                         "d",
                         2},
                        {"ab\rc", 2},
                        {"abc", 4}};
  for (const Case& c : cases) {
    Screen screen({}, true, false);
    screen.console.print_text(c.text);
    EXPECT_EQ(screen.console.state().stream_column, c.column) << c.text;
  }

  Screen room({}, true, false);
  // 75 letters leave 5 columns, too few for the 7 bytes of the number, so a line end goes out
  // first. The five letters b then fit after it.
  room.console.print_text(std::string(75, 'a'));
  room.console.print_number(3.281f);
  room.console.print_text(std::string(5, 'b'));
  EXPECT_EQ(room.os.stdout_bytes(), std::string(75, 'a') + "\r\n 3.281 bbbbb");

  // A counter past the last column leaves room for nothing.
  Screen past_the_line({}, true, false);
  // Starting in column 1 the 85 letters go out unbroken, since a stream has no row end to wrap at,
  // and the counter reaches 86.
  past_the_line.console.print_text(std::string(85, 'a'));
  past_the_line.console.print_text("b");
  EXPECT_EQ(past_the_line.os.stdout_bytes(), std::string(85, 'a') + "\r\nb");
}

// While the editing echo is on, characters go to the screen although output is redirected. With
// input redirected as well, the k goes nowhere: neither the screen nor standard output gets it.
// Switching the echo off sends the s to standard output again.
TEST(ScreenOutput, EditingEchoGoesToTheScreenOnlyWhenInputIsTheConsole) {
  for (const bool stdin_is_console : {true, false}) {
    Screen screen({}, stdin_is_console, false);
    screen.console.set_editing_echo(true);
    screen.console.put_char('k');
    screen.console.set_editing_echo(false);
    screen.console.put_char('s');
    EXPECT_EQ(screen.row(1), padded(stdin_is_console ? "k" : ""));
    EXPECT_EQ(screen.os.stdout_bytes(), "s");
  }
}

// Printing moves only the output position: "hello" takes it from column 4 to 9 while the hidden
// cursor stays at 4. Giving the cursor a visible shape is what brings it to the output position.
TEST(ScreenOutput, TheCursorIsHiddenWhilePrintingAndShownWhereOutputStands) {
  DisplayStart start;
  start.cursor_row = 3;
  start.cursor_column = 4;
  Screen screen(start);
  screen.console.print_text("hello");
  EXPECT_EQ(screen.display.cursor_shape(), CursorShape::hidden);
  EXPECT_EQ(screen.display.cursor_row(), 3);  // not moved while hidden
  EXPECT_EQ(screen.display.cursor_column(), 4);

  screen.console.set_cursor_shape(CursorShape::half_block);
  EXPECT_EQ(screen.display.cursor_shape(), CursorShape::half_block);
  EXPECT_EQ(screen.display.cursor_column(), 9);
  screen.console.set_cursor(6, 81);  // the waiting position shows on the last column
  EXPECT_EQ(screen.display.cursor_row(), 6);
  EXPECT_EQ(screen.display.cursor_column(), 80);
  // The wrap puts this character on row 7, and the cursor is hidden again at its old place, row 6,
  // column 80.
  screen.console.put_char('a');
  EXPECT_EQ(screen.display.cursor_shape(), CursorShape::hidden);
  EXPECT_EQ(screen.console.state().cursor_shape, CursorShape::hidden);
  screen.console.set_cursor(2, 2);  // hidden: only the output position moves
  EXPECT_EQ(screen.row_now(), 2);
  EXPECT_EQ(screen.display.cursor_row(), 6);
  EXPECT_EQ(screen.display.cursor_column(), 80);
}

// Ten fields of 8 columns fill the 80, so the 10 starts in column 73. The line takes the current
// colours, 1 * 16 + 14 = 0x1E, and drawing it leaves the output position alone.
TEST(ScreenOutput, TheKeyLineShowsTheKeyNumbersOnTheLastRow) {
  Screen screen;
  screen.console.set_color(14, 1);
  screen.console.print_text("abc");
  screen.console.toggle_key_line();
  const std::string keys =
      "1       2       3       4       5       6       7       8       9       10      ";
  EXPECT_EQ(screen.row(25), keys);
  EXPECT_EQ(screen.attribute(25, 73), 0x1E);
  EXPECT_EQ(screen.attribute(25, 80), 0x1E);
  EXPECT_EQ(screen.row_now(), 1);
  EXPECT_EQ(screen.column_now(), 4);

  screen.console.set_color(2, 0);
  screen.console.clear_screen();  // redrawn as the flag stands
  EXPECT_EQ(screen.row(25), keys);
  EXPECT_EQ(screen.attribute(25, 1), 2);

  screen.console.toggle_key_line();
  EXPECT_EQ(screen.row(25), blank_row);
  screen.console.clear_screen();  // and not drawn again
  EXPECT_EQ(screen.row(25), blank_row);
}

// Restoring does nothing until the console is active. After that it puts the visible cursor at the
// output position, here just after "12" on row 2, and not at the position it had at the start.
TEST(ScreenOutput, RestoreShowsTheStartCursorAndBlanksAShownKeyLine) {
  DisplayStart start;
  start.cursor_shape = {7, 1};  // first line below the last: recorded as underline
  Screen screen(start);
  EXPECT_EQ(screen.console.state().start_cursor_shape.first, 7);
  EXPECT_EQ(screen.console.state().start_cursor_shape.last, 7);

  screen.console.restore_console();  // before activation: nothing to restore
  EXPECT_FALSE(screen.display.cursor_restored());

  screen.console.print_text_line("Potenza");
  screen.console.print_text("12");
  screen.console.toggle_key_line();
  screen.console.restore_console();
  EXPECT_EQ(screen.row(25), blank_row);
  EXPECT_TRUE(screen.display.cursor_restored());
  EXPECT_EQ(screen.display.cursor_row(), 2);
  EXPECT_EQ(screen.display.cursor_column(), 3);
  EXPECT_EQ(screen.row(1), padded("Potenza"));
  screen.console.clear_screen();  // the key line is off
  EXPECT_EQ(screen.row(25), blank_row);
}

// The recorded scan lines choose the shape: 4 to 7 gives a half block, while a single line, 6 or
// 7, gives an underline. The text is printed first because only an active console is restored.
TEST(ScreenOutput, RestoreGivesBackTheShapeOfTheStartCursor) {
  struct Case {
    platform::ScanLines start;
    platform::ScanLines recorded;
    CursorShape restored;
  };
  const Case cases[] = {
      {{7, 7}, {7, 7}, CursorShape::underline},
      {{4, 7}, {4, 7}, CursorShape::half_block},
      {{6, 6}, {6, 6}, CursorShape::underline},
      {{7, 1}, {7, 7}, CursorShape::underline},
  };
  for (const Case& c : cases) {
    DisplayStart start;
    start.cursor_shape = c.start;
    Screen screen(start);
    const std::string lines = std::to_string(c.start.first) + "-" + std::to_string(c.start.last);
    EXPECT_EQ(screen.console.state().start_cursor_shape.first, c.recorded.first) << lines;
    EXPECT_EQ(screen.console.state().start_cursor_shape.last, c.recorded.last) << lines;
    screen.console.print_text("x");
    screen.console.restore_console();
    EXPECT_EQ(screen.console.state().cursor_shape, c.restored) << lines;
  }
}

// The screen is cleared in colour 1 and then printed on in colour 4, so a cell shows which rule
// wrote it: "ab" has 4, and "Errore" after it keeps the 1 of the cells beneath. CR LF counts as
// one line end, and so does a CR or LF alone, so the four pieces stand on rows 2 to 5.
TEST(ScreenOutput, SystemOutputKeepsTheColoursOfTheCells) {
  Screen screen;
  screen.console.set_color(1, 0);
  screen.console.clear_screen();
  screen.console.set_color(4, 0);
  screen.console.print_text_line("first");
  screen.console.print_text("ab");
  screen.console.write_system_output("Errore\r\nXY\rZ\nW");
  EXPECT_EQ(screen.row(2), padded("abErrore"));
  EXPECT_EQ(screen.row(3), padded("XY"));
  EXPECT_EQ(screen.row(4), padded("Z"));
  EXPECT_EQ(screen.row(5), padded("W"));
  EXPECT_EQ(screen.attribute(2, 2), 4);
  for (int c = 3; c <= 8; ++c) EXPECT_EQ(screen.attribute(2, c), 1) << "column " << c;
  EXPECT_EQ(screen.attribute(3, 1), 1);
  EXPECT_EQ(screen.row_now(), 5);
  EXPECT_EQ(screen.column_now(), 2);
  EXPECT_EQ(screen.os.stdout_bytes(), "");

  // After a full line the byte takes the colours of the cell it lands in:
  // on the bottom row, one scrolled in with the current colours.
  for (const int row : {1, 24}) {
    Screen full_line;
    full_line.console.set_color(1, 0);
    full_line.console.clear_screen();
    full_line.console.set_color(4, 0);
    full_line.console.set_cursor(row, 1);
    full_line.console.print_text(std::string(80, 'a'));
    full_line.console.write_system_output("Z");
    // From row 1 the Z lands on row 2; from row 24 the window scrolls and it stays on row 24.
    const int landed = std::min(row + 1, 24);
    EXPECT_EQ(full_line.row(landed), padded("Z")) << "from row " << row;
    EXPECT_EQ(full_line.attribute(landed, 1), row == 24 ? 4 : 1) << "from row " << row;
  }
}

// P fills column 80 of row 24, Q wraps with a first scroll, and the line end makes a second. The
// old row 24 therefore ends up on row 22 with P at its end.
TEST(ScreenOutput, SystemOutputWrapsAndScrollsLikePrintedText) {
  Screen screen;
  screen.label_rows();
  screen.console.set_cursor(24, 80);
  screen.console.write_system_output("PQ\r\nR");
  EXPECT_EQ(screen.row(22), padded("row24").substr(0, 79) + "P");
  EXPECT_EQ(screen.row(23), padded("Q"));
  EXPECT_EQ(screen.row(24), padded("R"));
  EXPECT_EQ(screen.row(25), padded("row25"));

  // Redirected, the CR LF goes out as a single line end and is not expanded into two.
  Screen redirected({}, true, false);
  redirected.console.write_system_output("Errore\r\n");
  EXPECT_EQ(redirected.os.stdout_bytes(), "Errore\r\n");
  EXPECT_EQ(redirected.row(1), blank_row);
}

// The bell goes straight to the display. Unlike set_color, this call leaves the console inactive,
// and without redirection no bell byte reaches standard output.
TEST(ScreenOutput, BeepNeitherActivatesNorMoves) {
  Screen screen;
  screen.console.beep();
  EXPECT_EQ(screen.display.bells(), 1);
  EXPECT_FALSE(screen.console.state().console_active);
  EXPECT_EQ(screen.os.stdout_bytes(), "");
}

}  // namespace
}  // namespace vortano
