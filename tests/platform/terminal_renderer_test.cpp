#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "vt_screen.h"

namespace vortano::platform {
namespace {

// The SGR parameters a terminal gets for each PC colour.
constexpr std::array<const char*, 16> standard_foreground = {
    "30", "34", "32", "36", "31", "35", "33", "37", "90", "94", "92", "96", "91", "95", "93", "97"};
// Eight entries are enough because an attribute keeps its background in bits 4 to 6; bit 7 is
// blink. PC and SGR colours number red and blue the other way round, so PC colour 1, blue, is 44
// and PC colour 4, red, is 41.
constexpr std::array<const char*, 8> standard_background = {"40", "44", "42", "46",
                                                            "41", "45", "43", "47"};
// Red, green and blue as they follow 38;2; or 48;2; in an SGR sequence. Colour 6 is the irregular
// one: its green is halved to 85.
constexpr std::array<const char*, 16> pc_rgb = {
    "0;0;0",     "0;0;170",     "0;170;0",    "0;170;170",  "170;0;0",   "170;0;170",
    "170;85;0",  "170;170;170", "85;85;85",   "85;85;255",  "85;255;85", "85;255;255",
    "255;85;85", "255;85;255",  "255;255;85", "255;255;255"};

// The colour must be 0 to 15, as the index is not checked. Colour 12 gives "91", or
// "38;2;255;85;85" in true colour.
std::string foreground_parameters(int colour, bool true_colour) {
  if (true_colour) return std::string("38;2;") + pc_rgb[static_cast<std::size_t>(colour)];
  return standard_foreground[static_cast<std::size_t>(colour)];
}

// The colour must be 0 to 7 here, or the lookup in standard_background runs past its end; callers
// mask with 7 first.
std::string background_parameters(int colour, bool true_colour) {
  if (true_colour) return std::string("48;2;") + pc_rgb[static_cast<std::size_t>(colour)];
  return standard_background[static_cast<std::size_t>(colour)];
}

// Each char becomes one cell, so the characters are code page 437 bytes and not UTF-8.
std::vector<Cell> text(std::string_view characters, std::uint8_t attribute) {
  std::vector<Cell> cells;
  for (char c : characters) cells.push_back({static_cast<std::uint8_t>(c), attribute});
  return cells;
}

// The renderer's model, cell by cell.
CellGrid model_of(const TerminalRenderer& renderer) {
  CellGrid grid(renderer.columns(), renderer.rows());
  for (int row = 1; row <= grid.rows(); ++row) {
    for (int column = 1; column <= grid.columns(); ++column) {
      grid.at(row, column) = renderer.cell(row, column);
    }
  }
  return grid;
}

// Starts from an empty string, so that a test sees the bytes of this one update and can compare
// them exactly.
std::string render(TerminalRenderer& renderer) {
  std::string out;
  renderer.render(out);
  return out;
}

// The terminal's row below which the leave bytes put the cursor, by a line
// end: the lowest one in use; 0 when they move it nowhere.
int row_left_below(const TerminalRenderer& renderer) {
  std::string out;
  renderer.leave_bytes(out);
  if (!out.ends_with("H\r\n")) return 0;
  return std::stoi(out.substr(out.rfind('[') + 1));
}

// A renderer and the terminal it draws on.
struct Rig {
  // The model is 80x25 unless a test says otherwise, whatever the terminal's size. The call to
  // resize in the body is what tells the renderer how much of the model fits.
  Rig(int terminal_columns, int terminal_rows, TerminalTraits traits_, int columns = 80,
      int rows = 25)
      : traits(traits_),
        renderer(columns, rows, traits_),
        screen(terminal_columns, terminal_rows, traits_.back_colour_erase) {
    resize(terminal_columns, terminal_rows);
  }

  // Tells the renderer and the bounds of expect_shows_model, but leaves the screen as it was. A
  // test that changes the size after drawing has to put in a new VtScreen itself.
  void resize(int columns, int rows) {
    renderer.set_terminal_size(columns, rows);
    terminal_columns = columns;
    terminal_rows = rows;
  }

  // Output has to reach the screen through here: bytes rendered but not fed would leave the screen
  // behind what the renderer believes it shows.
  std::string update() {
    std::string out = render(renderer);
    screen.feed(out);
    return out;
  }

  void place_cursor(int row, int column) {
    renderer.place_cursor(row, column);
    cursor_row = row;
    cursor_column = column;
  }
  // The part of the model the terminal shows once rendered: the one that
  // holds the cursor.
  Viewport view() const {
    return choose_viewport(renderer.columns(), renderer.rows(), terminal_columns, terminal_rows,
                           cursor_row, cursor_column);
  }

  // Every model cell in view looks as the model says, from the terminal's
  // top-left, and a small terminal's last row holds the size notice.
  void expect_shows_model() const { expect_shows_model(view()); }
  void expect_shows_model(const Viewport& view) const {
    ASSERT_TRUE(screen.faults().empty()) << screen.faults().front();
    if (view.notice_row != 0) {
      ASSERT_EQ(screen.row_text(view.notice_row).substr(0, static_cast<std::size_t>(view.columns)),
                size_notice(80, 25, terminal_columns, terminal_rows, view.columns));
      ASSERT_EQ(screen.at(view.notice_row, 1).foreground,
                foreground_parameters(0, traits.true_colour));
      ASSERT_EQ(screen.at(view.notice_row, 1).background,
                background_parameters(7, traits.true_colour));
    }
    const CellGrid model = model_of(renderer);
    for (int row = view.first_row; row <= view.last_row(); ++row) {
      for (int column = view.first_column; column <= view.last_column(); ++column) {
        const Cell& cell = model.at(row, column);
        const VtScreen::Cell& shown =
            screen.at(row - view.first_row + 1, column - view.first_column + 1);
        ASSERT_EQ(shown.glyph, code_page_437_utf8(cell.character)) << row << "," << column;
        ASSERT_EQ(shown.background,
                  background_parameters((cell.attribute >> 4) & 7, traits.true_colour))
            << row << "," << column;
        if (shown.glyph == " " || shown.glyph == "\u00A0") continue;
        ASSERT_EQ(shown.foreground, foreground_parameters(cell.attribute & 15, traits.true_colour))
            << row << "," << column;
        ASSERT_EQ(shown.blink, (cell.attribute & 0x80) != 0) << row << "," << column;
      }
    }
  }

  TerminalTraits traits;
  TerminalRenderer renderer;
  VtScreen screen;
  int terminal_columns = 0;
  int terminal_rows = 0;
  int cursor_row = 1;
  int cursor_column = 1;
};

struct TerminalCase {
  const char* name;
  int columns;
  int rows;
  TerminalTraits traits;
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the same one as
// TerminalCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const TerminalCase& terminal, std::ostream* out) {
  *out << terminal.name;
}

class RendererOnTerminal : public testing::TestWithParam<TerminalCase> {};

// Whatever the program does to the model, after each update the terminal
// shows the model: moves, attribute changes, erasing and scrolling never
// leave a cell wrong, wrap or scroll by accident.
TEST_P(RendererOnTerminal, ShowsTheModelAfterEveryUpdate) {
  const TerminalCase terminal = GetParam();
  Rig rig(terminal.columns, terminal.rows, terminal.traits);
  rig.renderer.set_text_mode(80, 25);
  std::mt19937 random(20240601);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  int cursor_row = 1;
  int cursor_column = 1;
  CursorShape shape = CursorShape::hidden;
  rig.renderer.set_cursor_shape(shape);
  for (int round = 0; round < 300; ++round) {
    const int operations = pick(1, 12);
    for (int i = 0; i < operations; ++i) {
      const int kind = pick(0, 9);
      if (kind < 6) {
        std::vector<Cell> run(static_cast<std::size_t>(pick(1, 90)));
        const auto attribute = static_cast<std::uint8_t>(pick(0, 255));
        for (Cell& cell : run) {
          cell = {static_cast<std::uint8_t>(pick(0, 3) == 0 ? 32 : pick(0, 255)), attribute};
        }
        rig.renderer.write_cells(pick(1, 25), pick(1, 80), run);
      } else if (kind < 8) {
        rig.renderer.scroll_up(1, pick(1, 4) == 1 ? 25 : 24,
                               static_cast<std::uint8_t>(pick(0, 255)));
      } else if (kind == 8 && pick(0, 3) == 0) {
        // The window scrolls, is cleared and drawn again a few rows lower
        // or higher than it was.
        const CellGrid before = model_of(rig.renderer);
        const auto attribute = static_cast<std::uint8_t>(pick(0, 255));
        const int shift = pick(-3, 3);
        rig.renderer.scroll_up(1, 24, attribute);
        rig.renderer.blank_rows(1, 24, attribute);
        for (int row = std::max(1, 1 + shift); row <= std::min(24, 24 + shift); ++row) {
          rig.renderer.write_cells(row, 1, before.row(row - shift));
        }
      } else if (kind == 8) {
        const int top = pick(1, 25);
        rig.renderer.blank_rows(top, pick(top, 25), static_cast<std::uint8_t>(pick(0, 255)));
      } else if (pick(0, 5) == 0) {
        // A resize or a stop: what the terminal shows is anybody's guess.
        rig.renderer.repaint();
        rig.screen =
            VtScreen(terminal.columns, terminal.rows, terminal.traits.back_colour_erase, "?");
      } else {
        cursor_row = pick(1, 25);
        cursor_column = pick(1, 81);
        shape = static_cast<CursorShape>(pick(0, 2));
        rig.place_cursor(cursor_row, cursor_column);
        rig.renderer.set_cursor_shape(shape);
      }
    }
    rig.update();
    ASSERT_NO_FATAL_FAILURE(rig.expect_shows_model()) << "round " << round;
    ASSERT_EQ(rig.screen.cursor_visible(), shape != CursorShape::hidden) << "round " << round;
    if (shape != CursorShape::hidden) {
      const Viewport& view = rig.view();
      ASSERT_EQ(rig.screen.cursor_row(),
                std::min(cursor_row, view.last_row()) - view.first_row + 1);
      ASSERT_EQ(rig.screen.cursor_column(),
                std::min(cursor_column, view.last_column()) - view.first_column + 1);
      ASSERT_EQ(rig.screen.cursor_style(), shape == CursorShape::underline ? 3 : 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RendererOnTerminal,
    testing::Values(TerminalCase{"standard_80x25", 80, 25, {false, false}},
                    TerminalCase{"truecolour_erasing_80x25", 80, 25, {true, true}},
                    TerminalCase{"erasing_80x24", 80, 24, {false, true}},
                    TerminalCase{"larger_100x30", 100, 30, {false, false}},
                    TerminalCase{"narrow_erasing_60x20", 60, 20, {true, true}},
                    TerminalCase{"short_80x20", 80, 20, {false, false}},
                    TerminalCase{"tiny_erasing_30x8", 30, 8, {false, true}}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });

// The model's rows and columns in sight on a small terminal: the rows end
// at the cursor's, the columns move half a width at a time to keep it in
// view; the last row is the notice. Full-size terminals show the model from
// its top-left whatever the cursor.
TEST(RendererSmallTerminal, ShowsThePartThatHoldsTheCursor) {
  struct Case {
    int columns, rows;  // the terminal
    int cursor_row, cursor_column;
    Viewport view;  // first row, first column, rows, columns, notice row
  };
  const Case cases[] = {
      {80, 25, 24, 70, {1, 1, 25, 80, 0}},   {80, 24, 24, 70, {1, 1, 24, 80, 0}},
      {120, 40, 10, 5, {1, 1, 25, 80, 0}},   {60, 20, 5, 10, {1, 1, 19, 60, 20}},
      {60, 20, 22, 60, {4, 1, 19, 60, 20}},  {60, 20, 24, 61, {6, 21, 19, 60, 20}},
      {60, 20, 25, 80, {7, 21, 19, 60, 20}}, {80, 23, 24, 1, {3, 1, 22, 80, 23}},
      {100, 20, 24, 80, {6, 1, 19, 80, 20}}, {79, 30, 12, 79, {1, 1, 25, 79, 30}},
      {40, 10, 12, 45, {4, 21, 9, 40, 10}},  {40, 10, 12, 65, {4, 41, 9, 40, 10}},
      {20, 1, 3, 15, {3, 1, 1, 20, 0}},  // no room for the notice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " cursor " << c.cursor_row
                                    << "," << c.cursor_column);
    Rig rig(c.columns, c.rows, {});
    rig.renderer.set_text_mode(80, 25);
    for (int row = 1; row <= 25; ++row) {
      std::string line;
      for (int column = 1; column <= 80; ++column)
        line += static_cast<char>(33 + (row * 7 + column * 3) % 90);
      rig.renderer.write_cells(row, 1, text(line, 0x1E));
    }
    rig.place_cursor(c.cursor_row, c.cursor_column);
    rig.renderer.set_cursor_shape(CursorShape::underline);
    rig.update();
    ASSERT_NO_FATAL_FAILURE(rig.expect_shows_model(c.view));
    EXPECT_EQ(rig.view(), c.view);
    EXPECT_EQ(rig.screen.cursor_row(), c.cursor_row - c.view.first_row + 1);
    EXPECT_EQ(rig.screen.cursor_column(), c.cursor_column - c.view.first_column + 1);
  }
}

TEST(RendererSmallTerminal, NoticeSaysTheSizeNeededUntilTheEnd) {
  Rig rig(60, 20, {});
  rig.renderer.set_text_mode(80, 25);
  rig.renderer.write_cells(3, 1, text("Frequenza in MHz ? ", 0x07));
  rig.place_cursor(3, 20);
  rig.renderer.set_cursor_shape(CursorShape::underline);
  rig.update();
  EXPECT_EQ(rig.screen.row_text(20),
            "Terminale 60x20: vortano richiede 80x24" + std::string(21, ' '));
  EXPECT_EQ(rig.screen.at(20, 60).background, "47");  // the whole row
  const auto leave_bytes = [&rig] {
    std::string out;
    rig.renderer.leave_bytes(out);
    return out;
  };
  EXPECT_NE(leave_bytes().find("\x1b[20H\x1b[K"), std::string::npos);  // erased by a signal's end

  rig.renderer.restore_cursor();
  rig.update();
  EXPECT_EQ(rig.screen.row_text(20), std::string(60, ' '));
  EXPECT_EQ(rig.screen.at(20, 1).background, "");
  EXPECT_EQ(leave_bytes().find("\x1b[20H"), std::string::npos);  // no notice left to erase
  EXPECT_TRUE(rig.screen.cursor_visible());
  EXPECT_EQ(rig.screen.cursor_row(), 3);
  EXPECT_EQ(row_left_below(rig.renderer), 3);

  // Too narrow for the sentence: the size needed alone.
  Rig narrow(20, 10, {});
  narrow.renderer.set_text_mode(80, 25);
  narrow.update();
  EXPECT_EQ(narrow.screen.row_text(10), "Servono 80x24       ");
}

// On a small terminal as on a large one only what changed is sent: a key
// echoed is one byte, a question on the next row moves the terminal's rows
// rather than drawing them again, and typing on past the right edge moves
// the columns once, not at each key.
TEST(RendererSmallTerminal, SendsOnlyWhatChanged) {
  Rig rig(60, 20, {false, true});
  rig.renderer.set_text_mode(80, 25);
  for (int row = 1; row <= 24; ++row) {
    rig.renderer.write_cells(
        row, 1, text(std::string("Induttanza row ").append(std::to_string(row)), 0x06));
  }
  rig.renderer.write_cells(24, 40, text("? ", 0x06));
  rig.place_cursor(24, 42);
  rig.renderer.set_cursor_shape(CursorShape::underline);
  rig.update();
  EXPECT_EQ(rig.update(), "");
  rig.renderer.write_cells(24, 42, text("7", 0x06));
  rig.place_cursor(24, 43);
  EXPECT_EQ(rig.update(), "7");

  rig.renderer.scroll_up(1, 24, 0x06);
  rig.renderer.write_cells(24, 1, text("Diametro ? ", 0x06));
  rig.place_cursor(24, 12);
  std::string out = rig.update();
  EXPECT_EQ(out.find("Induttanza"), std::string::npos);  // moved, not drawn again
  rig.expect_shows_model();

  // From row 10 to row 11: the view moves a row.
  rig.renderer.blank_rows(1, 24, 0x06);
  for (int row = 1; row <= 10; ++row) {
    rig.renderer.write_cells(row, 1,
                             text(std::string("Capacita row ").append(std::to_string(row)), 0x06));
  }
  rig.place_cursor(10, 1);
  rig.update();
  rig.renderer.write_cells(11, 1, text("Spire ? ", 0x06));
  rig.place_cursor(11, 9);
  out = rig.update();
  EXPECT_EQ(out.find("Capacita"), std::string::npos);
  EXPECT_LT(out.size(), 40u);
  rig.expect_shows_model();

  rig.renderer.write_cells(11, 9, text(std::string(52, '9'), 0x06));
  rig.place_cursor(11, 61);
  out = rig.update();
  EXPECT_EQ(rig.view().first_column, 21);
  rig.expect_shows_model();
  rig.renderer.write_cells(11, 61, text("8", 0x06));
  rig.place_cursor(11, 62);
  EXPECT_EQ(rig.update(), "8");
}

// What the console does to the model over a long run, the same on every
// platform (its own generator): text in every colour, scrolls, clears and
// screens drawn again a row off, cursor moves and shapes, bells, repaints.
std::string scripted_session(int terminal_columns, int terminal_rows, TerminalTraits traits) {
  TerminalRenderer renderer(80, 25, traits);
  renderer.set_terminal_size(terminal_columns, terminal_rows);
  std::uint32_t seed = 20270101;
  const auto pick = [&seed](int low, int high) {
    seed = seed * 1664525u + 1013904223u;
    return low + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(high - low + 1));
  };
  std::string out;
  renderer.set_text_mode(80, 25);
  renderer.set_cursor_shape(CursorShape::hidden);
  for (int round = 0; round < 400; ++round) {
    for (int operations = pick(1, 8); operations > 0; --operations) {
      const int kind = pick(0, 9);
      if (kind < 5) {
        std::vector<Cell> run(static_cast<std::size_t>(pick(1, 60)));
        const auto attribute = static_cast<std::uint8_t>(pick(0, 255));
        for (Cell& cell : run) {
          cell = {static_cast<std::uint8_t>(pick(0, 2) == 0 ? 32 : pick(33, 126)), attribute};
        }
        // Drawn in a fixed order, whatever order the compiler gives
        // arguments, so that the session is the same on every target.
        const int column = pick(1, 80);
        const int row = pick(1, 25);
        renderer.write_cells(row, column, run);
      } else if (kind == 5) {
        renderer.scroll_up(1, 24, static_cast<std::uint8_t>(pick(0, 127)));
      } else if (kind == 6) {
        // A screen cleared and drawn again a row lower or higher.
        std::vector<std::vector<Cell>> rows;
        for (int row = 1; row <= 24; ++row) {
          std::vector<Cell> cells;
          for (int column = 1; column <= 80; ++column) cells.push_back(renderer.cell(row, column));
          rows.push_back(cells);
        }
        const auto attribute = static_cast<std::uint8_t>(pick(0, 127));
        const int shift = pick(-1, 1);
        renderer.blank_rows(1, 24, attribute);
        for (int row = std::max(1, 1 + shift); row <= std::min(24, 24 + shift); ++row) {
          renderer.write_cells(row, 1, rows[static_cast<std::size_t>(row - shift - 1)]);
        }
      } else if (kind == 7) {
        const int top = pick(1, 25);
        const auto attribute = static_cast<std::uint8_t>(pick(0, 127));
        const int bottom = pick(top, 25);
        renderer.blank_rows(top, bottom, attribute);
      } else if (kind == 8) {
        const int column = pick(1, 81);
        const int row = pick(1, 25);
        renderer.place_cursor(row, column);
        renderer.set_cursor_shape(static_cast<CursorShape>(pick(0, 2)));
      } else if (pick(0, 9) == 0) {
        renderer.repaint();
      } else {
        renderer.bell();
      }
    }
    renderer.render(out);
  }
  renderer.restore_cursor();
  renderer.render(out);
  return out;
}

// FNV-1a.
std::uint64_t fingerprint(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return hash;
}

// Terminals with room for the text window get the bytes they got before
// small terminals were shown a part of the model: recorded from that
// renderer. A change that sends less records its own.
TEST(RendererFullSize, SendsTheBytesItAlwaysSent) {
  struct Case {
    int columns, rows;
    TerminalTraits traits;
    std::size_t size;
    std::uint64_t fingerprint;
  };
  const Case cases[] = {
      {80, 25, {false, false}, 264334, 0x63df1d496e87b68a},
      {80, 25, {true, true}, 168404, 0x7b14cfe473c71e1e},
      {80, 24, {false, false}, 259599, 0x8b714dc0c8c546ac},
      {80, 24, {true, true}, 163824, 0x640cc70ff02e777c},
      {100, 30, {false, true}, 110834, 0xa03f2ef3d934d9f3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
    const std::string out = scripted_session(c.columns, c.rows, c.traits);
    EXPECT_EQ(out.size(), c.size);
    EXPECT_EQ(fingerprint(out), c.fingerprint);
  }
}

class Renderer : public testing::Test {
 protected:
  // A cleared 80x25 screen, already on the terminal.
  Renderer() : rig(80, 25, {}) {
    // The first update takes the bytes that clear the screen, so that tests comparing exact output
    // see only their own changes.
    rig.renderer.set_text_mode(80, 25);
    rig.update();
  }
  Rig rig;
};

TEST_F(Renderer, SendsOnlyWhatChanged) {
  rig.renderer.write_cells(3, 1, text("Potenza", 0x07));
  rig.update();
  rig.renderer.write_cells(5, 10, text("x", 0x07));
  // One move and one byte: attribute 0x07 is still in force from the update before, so no colours
  // are sent.
  EXPECT_EQ(rig.update(), "\x1b[5;10Hx");
  EXPECT_EQ(rig.update(), "");

  // The same text again, or a blank in another foreground, looks the same.
  rig.renderer.write_cells(3, 1, text("Potenza", 0x07));
  // Cleared cells and these blanks share background 0; only the invisible foreground differs, 14
  // against 7.
  rig.renderer.write_cells(10, 1, text("   ", 0x0E));
  EXPECT_EQ(rig.update(), "");
  rig.expect_shows_model();
}

TEST_F(Renderer, EchoedKeystrokeIsOneByte) {
  rig.renderer.write_cells(10, 1, text("? ", 0x07));
  rig.place_cursor(10, 3);
  rig.renderer.set_cursor_shape(CursorShape::underline);
  rig.update();
  rig.renderer.write_cells(10, 3, text("7", 0x07));
  rig.place_cursor(10, 4);
  EXPECT_EQ(rig.update(), "7");
  EXPECT_EQ(rig.screen.cursor_column(), 4);
}

TEST_F(Renderer, SetsOnlyTheAttributesThatChange) {
  struct Step {
    std::uint8_t attribute;
    const char* sent;
  };
  // The order matters: each expected string is the difference from the attribute the step before
  // it left in force, beginning with 0x07.
  const Step steps[] = {
      {0x03, "\x1b[36mA"},     // cyan on black: the background is already black
      {0x13, "\x1b[44mA"},     // only the background changes
      {0x9C, "\x1b[91;5mA"},   // bright red, blinking
      {0x1C, "\x1b[25mA"},     // blink off
      {0x1C, "A"},             // nothing changes
      {0x7F, "\x1b[97;47mA"},  // white on light grey
  };
  int column = 1;
  rig.renderer.write_cells(1, 1, text("A", 0x07));
  rig.update();
  for (const Step& step : steps) {
    // The next column is where the terminal's cursor already stands, so no move mixes with the
    // expected colour sequence.
    rig.renderer.write_cells(1, ++column, text("A", step.attribute));
    EXPECT_EQ(rig.update(), step.sent) << int{step.attribute};
  }
  rig.expect_shows_model();
}

TEST(RendererColours, EveryPcColourInBothModes) {
  for (const bool true_colour : {false, true}) {
    Rig rig(80, 25, {true_colour, false});
    rig.renderer.set_text_mode(80, 25);
    for (int colour = 0; colour < 16; ++colour) {
      // Covers each foreground once and each background twice: colour 9 gives 0x19, foreground 9
      // on background 1. The second row repeats them with blink, 0x99 in this case.
      const auto attribute = static_cast<std::uint8_t>(colour | ((colour & 7) << 4));
      rig.renderer.write_cells(1, colour + 1, text("#", attribute));
      rig.renderer.write_cells(2, colour + 1,
                               text("#", static_cast<std::uint8_t>(attribute | 0x80)));
    }
    rig.update();
    rig.expect_shows_model();
  }
}

TEST_F(Renderer, EveryByteIsDrawnAsItsGlyph) {
  for (int row = 0; row < 4; ++row) {
    std::vector<Cell> run;
    // Byte b lands in row b / 64 + 1 and column b % 64 + 1, so byte 127 is at row 2, column 64,
    // the cell checked below.
    for (int i = 0; i < 64; ++i) run.push_back({static_cast<std::uint8_t>(row * 64 + i), 0x07});
    rig.renderer.write_cells(row + 1, 1, run);
  }
  const std::string out = rig.update();
  rig.expect_shows_model();  // no control byte, bad UTF-8 or C1 code reached the terminal
  // Byte 9 has a glyph of its own; sent raw it would move the cursor to a tab stop instead.
  EXPECT_EQ(out.find('\t'), std::string::npos);
  EXPECT_EQ(rig.screen.at(1, 1).glyph, " ");
  EXPECT_EQ(rig.screen.at(1, 2).glyph, "\u263A");
  EXPECT_EQ(rig.screen.at(2, 64).glyph, "\u2302");
  EXPECT_EQ(rig.screen.at(4, 64).glyph, "\u00A0");
}

TEST(RendererStart, LeavesTheUsersTextWhereTheProgramDrawsNothing) {
  Rig rig(80, 25, {});
  // Fed straight to the screen, so the renderer knows nothing of it. Without set_text_mode there
  // is no clearing either, and the update has nothing to send.
  rig.screen.feed("first line\r\nsecond line\r\n");
  EXPECT_EQ(rig.update(), "");
  rig.renderer.write_cells(3, 1, text("vortano", 0x03));
  rig.update();
  // The tildes in row_text mark cells nothing has been written to, which shows that the renderer
  // did not fill them with blanks.
  EXPECT_EQ(rig.screen.row_text(1).substr(0, 12), "first line~~");
  EXPECT_EQ(rig.screen.row_text(3).substr(0, 9), "vortano~~");

  // The text window scrolls on the terminal, the user's text with it.
  rig.renderer.scroll_up(1, 24, 0x07);
  const std::string out = rig.update();
  // The scrolling region ends at row 24, which keeps row 25 where it is.
  EXPECT_NE(out.find("\x1b[1;24r"), std::string::npos);
  EXPECT_EQ(out.find("vortano"), std::string::npos);  // moved, not drawn again
  EXPECT_EQ(rig.screen.row_text(1).substr(0, 13), "second line~~");
  EXPECT_EQ(rig.screen.row_text(2).substr(0, 9), "vortano~~");
  EXPECT_EQ(rig.screen.row_text(25).substr(0, 3), "~~~");
}

TEST_F(Renderer, ScrollingMovesTheTerminalsRows) {
  for (int row = 1; row <= 24; ++row) {
    rig.renderer.write_cells(row, 1,
                             text("Resistenza di radiazione row " + std::to_string(row), 0x06));
  }
  rig.update();
  // Two scrolls before one update have to add up to a move of two rows: old row 3 ends in row 1,
  // and only the new text in row 24 is sent.
  rig.renderer.scroll_up(1, 24, 0x06);
  rig.renderer.scroll_up(1, 24, 0x06);
  rig.renderer.write_cells(24, 1, text("Vuoi", 0x06));
  const std::string out = rig.update();
  EXPECT_EQ(out.find("Resistenza"), std::string::npos);  // moved, not drawn again
  rig.expect_shows_model();
  EXPECT_EQ(rig.screen.row_text(1).substr(0, 30), "Resistenza di radiazione row 3");
}

// A screen cleared and drawn again a line lower than the terminal shows it:
// the terminal's rows move down instead of being drawn again.
TEST(RendererAlignment, RowsDrawnAgainLowerMoveDown) {
  Rig rig(80, 25, {false, true});
  rig.renderer.set_text_mode(80, 25);
  for (int row = 1; row <= 24; ++row) {
    // Appended rather than "..." + std::to_string(row): GCC 12 warns falsely
    // of overlapping copies in that operator on 32-bit ARM.
    rig.renderer.write_cells(row, 1,
                             text(std::string("Capacita row ").append(std::to_string(row)), 0x06));
  }
  rig.update();
  const CellGrid before = model_of(rig.renderer);
  // The model is emptied and then filled one row lower, so the scroll asked for here points the
  // wrong way. The saving has to come from comparing rows, not from repeating the calls.
  rig.renderer.scroll_up(1, 24, 0x06);
  rig.renderer.blank_rows(1, 24, 0x06);
  for (int row = 2; row <= 24; ++row) rig.renderer.write_cells(row, 1, before.row(row - 1));
  const std::string out = rig.update();
  // ESC M is reverse index: at the top of the scrolling region it moves the rows down by one.
  EXPECT_NE(out.find("\x1bM"), std::string::npos);
  EXPECT_EQ(out.find("Capacita"), std::string::npos);
  rig.expect_shows_model();
}

// On a terminal showing the user's text, a screen blank from some point to
// its end is erased with one sequence, not row by row.
TEST(RendererErasing, TheBlankRestOfTheScreenIsErasedAtOnce) {
  Rig rig(80, 25, {false, true});
  // Blanking makes all 25 rows the program's own without the full clear that set_text_mode brings,
  // so the renderer has to choose how to erase them.
  rig.renderer.blank_rows(1, 25, 0x07);
  rig.renderer.write_cells(1, 1, text("VORTANO", 0x03));
  rig.renderer.write_cells(3, 5, text("Lunghezza", 0x02));
  const std::string out = rig.update();
  rig.expect_shows_model();
  EXPECT_NE(out.find("\x1b[J"), std::string::npos);
  EXPECT_LT(out.size(), 60u);  // erased row by row, over 150
}

TEST(RendererSmallTerminal, DrawsOnlyWhatFits) {
  Rig rig(80, 24, {});
  rig.renderer.set_text_mode(80, 25);
  rig.renderer.write_cells(1, 1, text("top", 0x07));
  rig.renderer.write_cells(24, 75, text("bottom", 0x07));
  rig.renderer.write_cells(25, 1, text("function keys", 0x70));
  rig.place_cursor(25, 81);
  rig.renderer.set_cursor_shape(CursorShape::underline);
  rig.update();
  rig.expect_shows_model();
  EXPECT_EQ(rig.screen.row_text(1).substr(0, 3), "top");  // nothing scrolled
  EXPECT_EQ(rig.screen.row_text(24).substr(74), "bottom");
  EXPECT_EQ(rig.screen.cursor_row(), 24);
  EXPECT_EQ(rig.screen.cursor_column(), 80);
}

TEST(RendererResize, RepaintsWhatFitsOnTheNewSize) {
  Rig rig(80, 25, {});
  rig.renderer.set_text_mode(80, 25);
  for (int row = 1; row <= 25; ++row) rig.renderer.write_cells(row, 1, text("line", 0x02));
  rig.update();

  // The order counts: the renderer learns the size and forgets what was shown, and the screen is
  // replaced before the update feeds it.
  rig.resize(70, 24);
  rig.renderer.repaint();
  VtScreen resized(70, 24, false, "?");  // what the terminal kept is unknown
  rig.screen = resized;
  const std::string out = rig.update();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  rig.expect_shows_model();
}

TEST(RendererResize, BeforeTheProgramDrawsTheTerminalIsLeftAlone) {
  Rig rig(80, 25, {});
  rig.resize(80, 24);
  rig.renderer.repaint();
  rig.renderer.set_cursor_shape(CursorShape::hidden);
  // The repaint sends nothing because the program has drawn nothing yet; clearing here would wipe
  // out the user's text.
  EXPECT_EQ(rig.update(), "\x1b[?25l");
}

TEST_F(Renderer, ClearingTheModeClearsTheNormalScreen) {
  // The fixture has set this mode already, so setting the same one again must still clear. Mode
  // 1049 is the alternate screen, which must stay unused.
  rig.renderer.set_text_mode(80, 25);
  const std::string out = rig.update();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[?1049"), std::string::npos);
  rig.expect_shows_model();
}

TEST_F(Renderer, CursorShapes) {
  struct Shape {
    CursorShape shape;
    bool visible;
    int style;
  };
  const Shape shapes[] = {
      {CursorShape::underline, true, 3},
      {CursorShape::half_block, true, 1},
      {CursorShape::hidden, false, 1},
      {CursorShape::underline, true, 3},
  };
  rig.place_cursor(12, 40);
  for (const Shape& shape : shapes) {
    rig.renderer.set_cursor_shape(shape.shape);
    rig.update();
    EXPECT_EQ(rig.screen.cursor_visible(), shape.visible);
    EXPECT_EQ(rig.screen.cursor_style(), shape.style);
    if (shape.visible) {
      EXPECT_EQ(rig.screen.cursor_row(), 12);
      EXPECT_EQ(rig.screen.cursor_column(), 40);
    }
  }
  EXPECT_TRUE(rig.screen.faults().empty());
}

TEST_F(Renderer, HiddenCursorStaysHiddenWhileDrawing) {
  rig.renderer.set_cursor_shape(CursorShape::hidden);
  rig.update();
  rig.renderer.write_cells(5, 5, text("figure", 0x06));
  rig.place_cursor(6, 1);
  const std::string out = rig.update();
  EXPECT_EQ(out.find("\x1b[?25"), std::string::npos);
  EXPECT_FALSE(rig.screen.cursor_visible());
}

TEST_F(Renderer, RestoringLeavesTheTerminalAsTheUserHadIt) {
  rig.renderer.set_cursor_shape(CursorShape::hidden);
  rig.renderer.write_cells(7, 1, text("Vuoi calcolare", 0x9E));
  rig.update();
  EXPECT_TRUE(rig.renderer.terminal_altered());

  rig.place_cursor(8, 1);
  rig.renderer.restore_cursor();
  const std::string out = rig.update();
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0 q"), std::string::npos);
  EXPECT_TRUE(rig.screen.cursor_visible());
  EXPECT_EQ(rig.screen.cursor_style(), 0);
  EXPECT_EQ(rig.screen.cursor_row(), 8);
  EXPECT_EQ(rig.screen.cursor_column(), 1);
  EXPECT_FALSE(rig.renderer.terminal_altered());

  rig.screen.feed("$ ");  // what the shell prints next has the terminal's own colours
  EXPECT_EQ(rig.screen.at(8, 1).foreground, "");
  EXPECT_EQ(rig.screen.at(8, 1).background, "");
  EXPECT_FALSE(rig.screen.at(8, 1).blink);
}

TEST_F(Renderer, BellGoesWithTheNextUpdateOnly) {
  rig.renderer.bell();
  EXPECT_EQ(rig.update(), "\a");
  EXPECT_EQ(rig.update(), "");
  EXPECT_EQ(rig.screen.bells(), 1);
}

TEST(RendererErasing, BlankRowsAreErasedInTheirBackground) {
  Rig rig(80, 25, {false, true});
  rig.renderer.set_text_mode(80, 25);
  for (int row = 1; row <= 24; ++row) {
    rig.renderer.write_cells(row, 1, text(std::string(60, 'x'), 0x07));
  }
  rig.update();
  rig.renderer.blank_rows(1, 24, 0x12);
  const std::string out = rig.update();
  // The limit is 144 bytes for 1920 cells, so the rows cannot have been overwritten with spaces.
  // Erasing works here because this terminal fills erased cells with the current background.
  EXPECT_LT(out.size(), 24u * 6);
  rig.expect_shows_model();
}

// Where a stop or an end leaves the terminal's cursor: below the lowest row
// that shows a glyph the program drew, or the placed cursor. Blank glyphs in
// any colours are no glyph.
TEST(RendererRows, LowestRowInUse) {
  struct Case {
    int row;
    std::uint8_t character;
    int cursor_row;  // 0: not placed
    int lowest;
  };
  const Case cases[] = {
      {9, 'x', 0, 9}, {9, 176, 0, 9},   {9, ' ', 0, 3}, {9, 0, 0, 3},
      {9, 255, 0, 3}, {9, ' ', 12, 12}, {9, 'x', 5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " byte " << int{c.character});
    TerminalRenderer renderer(80, 25, {});
    EXPECT_EQ(row_left_below(renderer), 0);
    renderer.write_cells(3, 1, text("Potenza", 0x07));
    renderer.write_cells(c.row, 10, std::vector<Cell>{{c.character, 0x4E}});
    if (c.cursor_row != 0) renderer.place_cursor(c.cursor_row, 1);
    EXPECT_EQ(row_left_below(renderer), c.lowest);
  }
}

}  // namespace
}  // namespace vortano::platform
