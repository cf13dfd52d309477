// Bytes the terminal display sends: a whole results screen drawn on a
// cleared terminal, against the characters a user sees on it, and one echoed
// keystroke. The results screen is the calculator's own, for the worked
// example.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "calculator/loop_calculator.h"
#include "console/console.h"
#include "console/line_input.h"
#include "platform/cell_grid.h"
#include "platform/terminal_renderer.h"
#include "runtime/float_environment.h"
#include "tests/support/memory_display.h"
#include "tests/support/memory_keyboard.h"
#include "tests/support/memory_os.h"

namespace vortano::platform {
namespace {

// The worked example's entries; once they are used up the calculator waits
// at its question for another frequency, and the run stops there.
class WorkedExample final : public Keyboard {
 public:
  struct AtQuestion {};

  WorkedExample() { typed_.type("3\r22\r14.2\r100\r1\r"); }

  bool key_waiting() override { return typed_.key_waiting(); }
  KeyWait wait_key() override {
    if (typed_.remaining() == 0) throw AtQuestion{};
    return typed_.wait_key();
  }
  void discard_waiting() override { typed_.discard_waiting(); }

 private:
  MemoryKeyboard typed_;
};

// The first results screen as the calculator leaves it at its question.
CellGrid calculator_results_screen() {
  init_float_environment();
  MemoryDisplay display;
  MemoryOs os(true, true);
  Console console(display, os);
  WorkedExample keyboard;
  LineInput input(console, keyboard);
  console.prepare_console();
  try {
    run_calculator(console, input);
  } catch (const WorkedExample::AtQuestion&) {
  }
  return display.grid();
}

// Made when first asked for, after every static of the program's layers.
const CellGrid& results_screen() {
  static const CellGrid screen = calculator_results_screen();
  return screen;
}

int visible_characters() {
  int count = 0;
  const CellGrid& screen = results_screen();
  for (int row = 1; row <= screen.rows(); ++row) {
    for (const Cell& cell : screen.row(row)) count += is_blank(cell.character) ? 0 : 1;
  }
  return count;
}

// The characters of each row from its first to its last visible one: the
// blanks between words cost a byte each, as any cursor movement is longer.
int text_characters() {
  int count = 0;
  const CellGrid& screen = results_screen();
  for (int row = 1; row <= screen.rows(); ++row) {
    int first = 0;
    int last = 0;
    int column = 0;
    for (const Cell& cell : screen.row(row)) {
      ++column;
      if (is_blank(cell.character)) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first != 0) count += last - first + 1;
  }
  return count;
}

// A terminal showing a cleared screen, with the cursor hidden as while the
// program prints.
TerminalRenderer cleared_terminal(TerminalTraits traits) {
  TerminalRenderer renderer(80, 25, traits);
  renderer.set_text_mode(80, 25);
  renderer.set_cursor_shape(CursorShape::hidden);
  std::string out;
  renderer.render(out);
  return renderer;
}

// As the console draws it: the clear in the colours of the screen's last
// cell, then every row.
void draw_results(TerminalRenderer& renderer) {
  const CellGrid& screen = results_screen();
  renderer.blank_rows(1, screen.rows(), screen.at(screen.rows(), screen.columns()).attribute);
  for (int row = 1; row <= screen.rows(); ++row) renderer.write_cells(row, 1, screen.row(row));
}

void results_screen_bytes(benchmark::State& state, TerminalTraits traits) {
  std::size_t bytes = 0;
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    TerminalRenderer renderer = cleared_terminal(traits);
    draw_results(renderer);
    out.clear();
    state.ResumeTiming();
    renderer.render(out);
    benchmark::DoNotOptimize(out.data());
    bytes = out.size();
  }
  const int visible = visible_characters();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["visible_chars"] = visible;
  state.counters["bytes_per_visible_char"] = static_cast<double>(bytes) / visible;
  state.counters["bytes_per_text_char"] = static_cast<double>(bytes) / text_characters();
}

void BM_ResultsScreenStandardColours(benchmark::State& state) {
  results_screen_bytes(state, {false, false});
}
BENCHMARK(BM_ResultsScreenStandardColours);

void BM_ResultsScreenTrueColour(benchmark::State& state) {
  results_screen_bytes(state, {true, true});
}
BENCHMARK(BM_ResultsScreenTrueColour);

// One typed character echoed by line input: the cell and the cursor after it.
void BM_EchoedKeystroke(benchmark::State& state) {
  TerminalRenderer renderer = cleared_terminal({false, false});
  draw_results(renderer);
  renderer.place_cursor(24, 58);
  renderer.set_cursor_shape(CursorShape::underline);
  std::string out;
  renderer.render(out);
  const Cell typed[] = {{'s', 0x07}, {'n', 0x07}};
  std::size_t bytes = 0;
  int turn = 0;
  for (auto _ : state) {
    renderer.write_cells(24, 58, std::span<const Cell>(&typed[turn], 1));
    renderer.place_cursor(24, 59);
    out.clear();
    renderer.render(out);
    bytes = out.size();
    // Back to where the next keystroke is echoed.
    renderer.place_cursor(24, 58);
    std::string back;
    renderer.render(back);
    turn ^= 1;
  }
  state.counters["echo_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EchoedKeystroke);

}  // namespace
}  // namespace vortano::platform

BENCHMARK_MAIN();
