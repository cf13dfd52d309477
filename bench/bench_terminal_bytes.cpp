// Bytes the terminal display sends: a whole results screen drawn on a
// cleared terminal, against the characters a user sees on it, and one echoed
// keystroke.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_renderer.h"

namespace vortano::platform {
namespace {

struct Line {
  std::uint8_t attribute;
  std::string_view text;  // code page 437
};

// A results screen as the calculator leaves it: rows 1 to 24, in its colours.
const std::vector<std::vector<Line>> results_screen = {
    {{3,
      "         \xb0\xb1\xb2\xb1\xb0  vortano@host.it   \xb0\xb1\xb2\xb1\xb0  VORTANO v.1.0   "
      "\xb0\xb1\xb2\xb1\xb0"}},
    {},
    {{5, "    CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA"}},
    {{5, "                      (conduttore in rame)"}},
    {},
    {{6, "Frequenza 14.2 MHZ; Lunghezza 3 m; Diametro 22 mm"}},
    {{6, "Potenza 100 watt; Forma Circolare"}},
    {},
    {{6, "         >>>>>>>>>>>>>>RISULTATI<<<<<<<<<<<<<<<            "}},
    {},
    {{6, "Resistenza di radiazione     milliohm: 8.05071 "}},
    {{6, "Resistenza del conduttore    milliohm: 4.265234 "}},
    {{9, "Efficienza (in base a resistenza ohmica) : 65.36819 %"}},
    {{6, "Efficienza espressa in dB :-1.846335 "}},
    {{6, "Induttanza del loop          microhenry: 2.299462 "}},
    {{6, "Reattanza induttiva          ohm: 205.1613 "}},
    {{6, "Fattore di merito            Q: 832.9094 "}},
    {{6, "Larghezza di banda           kHz: 17.04867 "}},
    {{6, "Voltaggio RF al condensatore  kV: 4.133773 "}},
    {{6, "Capacit\x85 di sintonia(condens.convenz.) pF: 54.63052 "}},
    {{6, "Capacit\x85 distribuita del loop          pF: 8.071259 "}},
    {{6, "Capacit\x85 di sintonia corretta          pF: 46.55926 "}},
    {},
    {{6, "Vuoi calcolare l'efficienza su un altra frequenza (s/n)"}, {7, "? "}},
};

std::vector<Cell> cells_of(const Line& line) {
  std::vector<Cell> cells;
  for (char c : line.text) cells.push_back({static_cast<std::uint8_t>(c), line.attribute});
  return cells;
}

int visible_characters() {
  int count = 0;
  for (const auto& row : results_screen) {
    for (const Line& line : row) {
      for (char c : line.text) count += c != ' ' ? 1 : 0;
    }
  }
  return count;
}

// The characters of each row from its first to its last visible one: the
// blanks between words cost a byte each, as any cursor movement is longer.
int text_characters() {
  int count = 0;
  for (const auto& row : results_screen) {
    std::string joined;
    for (const Line& line : row) joined += line.text;
    const std::size_t first = joined.find_first_not_of(' ');
    if (first != std::string::npos) {
      count += static_cast<int>(joined.find_last_not_of(' ') - first + 1);
    }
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

void draw_results(TerminalRenderer& renderer) {
  renderer.blank_rows(1, 25, 0x06);
  int row = 1;
  for (const auto& lines : results_screen) {
    int column = 1;
    for (const Line& line : lines) {
      renderer.write_cells(row, column, cells_of(line));
      column += static_cast<int>(line.text.size());
    }
    ++row;
  }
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
