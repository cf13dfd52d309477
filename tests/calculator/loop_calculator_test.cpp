/*
 * Checks the calculator at two levels: the stored figures of a loop as float bit patterns, and
 * whole runs of the program on typed answers. A run goes through CalculatorRun, which types the
 * answers in prompt order (length, diameter, frequency, power, shape, then whether to repeat) and
 * leaves either screen rows and colours or the redirected byte stream to compare. The screen and
 * redirected tests build what they expect from the same figure texts and question, so a change in
 * wording touches both. Parameterised tests then vary the shape answer and the repeat answer.
 */
#include "calculator/loop_calculator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "calculator/figure_table.h"
#include "calculator/loop_report.h"
#include "calculator_fixture.h"
#include "runtime/float_environment.h"

namespace vortano {
namespace {

using testing::CalculatorRun;

// Kept without its indent, which differs by screen: ten blanks go before it on the entry screen,
// nine on a results screen.
const std::string banner_body =
    "\xB0\xB1\xB2\xB1\xB0  loop@example.org  \xB0\xB1\xB2\xB1\xB0  VORTANO v.1.0   "
    "\xB0\xB1\xB2\xB1\xB0";

// Comparing patterns makes a difference in the last bit fail, which EXPECT_FLOAT_EQ would let
// pass.
std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// ---------------------------------------------------------------------------
// The worked example's stored figures, bit for bit.

struct PassFigures {
  // The one input that varies, in MHz; the test fixes length, diameter, power and shape.
  float frequency;
  // Expected single-precision patterns. The instances below fill them by position, so a field
  // added or moved here shifts the meaning of every value after it.
  std::uint32_t area, radiation, loss, efficiency, efficiency_db, inductance, reactance, quality,
      bandwidth, voltage, tuning, distributed, corrected;
};

// The leading :: is needed: inside vortano, a plain testing names the fixture's own namespace, not
// GoogleTest's.
class WorkedExample : public ::testing::TestWithParam<PassFigures> {};

TEST_P(WorkedExample, EveryStoredFigureHasItsBitPattern) {
  const PassFigures& pass = GetParam();
  // The two conversions below run before compute_figures, which sets up the float environment
  // itself, so they need it set here. They give about 9.843 feet for 3 m and 0.86614 inches for 22
  // mm.
  init_float_environment();
  EXPECT_EQ(bits(feet_from_metres(3)), 0x411D7CEDu);
  EXPECT_EQ(bits(inches_from_millimetres(22)), 0x3F5DBB5Au);

  // The shape is left at its default "1", the circle.
  const LoopResults results = testing::compute_figures(3, 22, pass.frequency, 100);
  EXPECT_EQ(bits(results.area_sqft), pass.area);
  EXPECT_EQ(bits(results.radiation_resistance), pass.radiation);
  EXPECT_EQ(bits(results.loss_resistance), pass.loss);
  EXPECT_EQ(bits(results.efficiency_percent), pass.efficiency);
  EXPECT_EQ(bits(results.efficiency_db), pass.efficiency_db);
  EXPECT_EQ(bits(results.inductance_uh), pass.inductance);
  EXPECT_EQ(bits(results.reactance_ohm), pass.reactance);
  EXPECT_EQ(bits(results.quality_factor), pass.quality);
  EXPECT_EQ(bits(results.bandwidth_khz), pass.bandwidth);
  EXPECT_EQ(bits(results.voltage_kv), pass.voltage);
  EXPECT_EQ(bits(results.tuning_capacitance_pf), pass.tuning);
  EXPECT_EQ(bits(results.distributed_capacitance_pf), pass.distributed);
  EXPECT_EQ(bits(results.corrected_capacitance_pf), pass.corrected);
}

// The frequencies are those of the two screen passes. Halving 14.2 to 7.1 shows in the exponents
// alone for some figures: the reactance halves (0x434D294C to 0x42CD294C), the tuning capacitance
// grows fourfold (0x425A85A6 to 0x435A85A6) and the radiation resistance falls to a sixteenth
// (0x4100CFB5 to 0x3F00CFB5). Area, inductance and distributed capacitance do not change.
INSTANTIATE_TEST_SUITE_P(
    BothPasses, WorkedExample,
    ::testing::Values(PassFigures{14.2f, 0x40F4ECA5, 0x4100CFB5, 0x40887CCC, 0x4282BC84, 0xBFEC54B5,
                                  0x40132A63, 0x434D294C, 0x44503A34, 0x418863AE, 0x408447DE,
                                  0x425A85A6, 0x410123E1, 0x423A3CAE},
                      PassFigures{7.1f, 0x40F4ECA5, 0x3F00CFB5, 0x404105C0, 0x4164C4D6, 0xC10727DB,
                                  0x40132A63, 0x42CD294C, 0x44B62EE5, 0x409BE316, 0x407776C2,
                                  0x435A85A6, 0x410123E1, 0x43527368}));

// Later formulas read the stored, rounded figures: here the last bit of the
// bandwidth, the voltage, the quality factor and the corrected capacitance
// tells them from the unrounded ones.
INSTANTIATE_TEST_SUITE_P(StoredFiguresRead, WorkedExample,
                         ::testing::Values(PassFigures{
                             29.0f, 0x40F4ECA5, 0x430C0BF3, 0x40C30D00, 0x42BFA889, 0xBE3D7699,
                             0x40132A63, 0x43D17EE7, 0x430F59CD, 0x434A4D0B, 0x401CD96C, 0x415192C5,
                             0x410123E1, 0x40A0DDC8}));

// ---------------------------------------------------------------------------
// The screens of the worked example.

std::vector<std::string> figure_lines(const std::vector<std::string>& values) {
  std::vector<std::string> lines;
  // A value's position picks its label, so values must follow the order of screen_figures and may
  // not outnumber its entries. Index 2 is the efficiency: " 65.36819" becomes the label, then "
  // 65.36819 %".
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The number brings its sign position; on the efficiency line the "%"
    // follows its trailing blank.
    lines.push_back(std::string(screen_figures[i].label) + values[i] + (i == 2 ? " %" : ""));
  }
  return lines;
}

// The printed form of the 14.2 MHz patterns above, without the area, which has no line on the
// screen: 0x4100CFB5 appears as 8.05071.
const std::vector<std::string> first_pass_figures =
    figure_lines({" 8.05071", " 4.265234", " 65.36819", "-1.846335", " 2.299462", " 205.1613",
                  " 832.9094", " 17.04867", " 4.133773", " 54.63052", " 8.071259", " 46.55926"});
// The same for 7.1 MHz. A value below one is printed without a zero before its point, as in "
// .5031694".
const std::vector<std::string> repeat_pass_figures =
    figure_lines({" .5031694", " 3.015976", " 14.29806", "-8.44723", " 2.299462", " 102.5807",
                  " 1457.465", " 4.87147", " 3.866623", " 218.5221", " 8.071259", " 210.4508"});

// A plain pointer, so a literal cannot be added to it directly; the tests wrap the answer in
// std::string first.
const char* const question = "Vuoi calcolare l'efficienza su un altra frequenza (s/n)? ";

// A results screen as its rows stand once the answer's line end has
// scrolled the banner away: 23 rows, then the empty row 24.
std::vector<std::string> results_rows(const std::string& subtitle, const std::string& frequency,
                                      const std::vector<std::string>& figures,
                                      const std::string& answer) {
  // These nine rows put the first figure on row 10 and the efficiency on row 12. The twelve
  // figures end on row 21, which leaves the question on row 23. Length, diameter, power and the
  // circular shape are fixed here, so only runs with those entries can use this helper.
  std::vector<std::string> rows = {
      "",
      "    CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA",
      subtitle,
      "",
      "Frequenza " + frequency + " MHZ; Lunghezza 3 m; Diametro 22 mm",
      "Potenza 100 watt; Forma Circolare",
      "",
      "         >>>>>>>>>>>>>>RISULTATI<<<<<<<<<<<<<<<",
      "",
  };
  rows.insert(rows.end(), figures.begin(), figures.end());
  rows.push_back("");
  rows.push_back(question + answer);
  rows.push_back("");
  return rows;
}

// Screen rows count from 1, the vector from 0. CalculatorRun::row strips trailing blanks, so an
// expected row must not end in one, and a blank row compares equal to "". Rows beyond the vector
// are not looked at.
void expect_rows(const CalculatorRun& run, const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(run.row(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
  }
}

TEST(CalculatorScreens, FirstResultsScreen) {
  CalculatorRun run(true);
  EXPECT_EQ(run.run({"3", "22", "14.2", "100", "1", "n"}), 0);
  expect_rows(run, results_rows("                      (conduttore in rame)", "14.2",
                                first_pass_figures, "n"));
  // The expected rows stop at 24, so the last row is checked on its own.
  EXPECT_EQ(run.row(25), "");
  // Colours: figures brown, the efficiency line light blue, the title magenta.
  EXPECT_EQ(run.display().cell(10, 1).attribute, 6);
  // Cells are given as row, then column. Row 12 is the third figure, and column 5 of row 2 is the
  // title's first letter after its four blanks.
  EXPECT_EQ(run.display().cell(12, 1).attribute, 9);
  EXPECT_EQ(run.display().cell(2, 5).attribute, 5);
}

// A repeat pass asks only for the frequency, so "7.1" follows "s" directly. Its subtitle stands
// two columns further right than in the first pass.
TEST(CalculatorScreens, RepeatPassScreen) {
  CalculatorRun run(true);
  EXPECT_EQ(run.run({"3", "22", "14.2", "100", "1", "s", "7.1", "n"}), 0);
  expect_rows(run, results_rows("                        (conduttore in rame)", "7.1",
                                repeat_pass_figures, "n"));
}

TEST(CalculatorScreens, RepeatPromptStandsBelowTheAnswer) {
  CalculatorRun run(true);
  // The input ends at the repeat pass's frequency prompt: error 62 there,
  // whose report scrolls the window further.
  run.run({"3", "22", "14.2", "100", "1", "s"});
  const std::string prompt = "Frequenza                             megahertz:? ";
  // The prompt is searched for because the error report has moved it. The raw row text is used
  // since row() would strip the blank that ends the prompt. A search that finds nothing stops at
  // 24, which the assertion below takes as a failure before the neighbouring rows are read.
  int row = 1;
  while (row < 24 && run.display().row_text(row).substr(0, prompt.size()) != prompt) ++row;
  ASSERT_LT(row, 24) << "no repeat prompt on the screen";
  EXPECT_EQ(run.display().cell(row, 1).attribute, 6);
  EXPECT_EQ(run.row(row - 1), question + std::string("s"));
  EXPECT_EQ(run.row(row + 1),
            "Input oltre la fine del file nel modulo VORTM2   all'indirizzo 1A2F:0160");
}

TEST(CalculatorScreens, EntryScreenRows) {
  CalculatorRun run(true);
  run.run({"3", "22", "14.2", "100"});  // ends at the shape prompt
  const std::vector<std::string> rows = {
      "          " + banner_body,
      "",
      "   CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA",
      "    (conduttore in rame) * derivato da list Q5MDL (N.P. 8-95) *",
      "",
      " Lunghezza del conduttore (max 1/3 lambda) metri:? 3",
      " Diametro del conduttore              millimetri:? 22",
      " Frequenza                             megahertz:? 14.2",
      " Potenza                                    watt:? 100",
  };
  expect_rows(run, rows);
  // The prompt is exactly 60 characters with its final blank. Only that much is compared, as the
  // input ends here and the error report follows.
  EXPECT_EQ(run.display().row_text(10).substr(0, 60),
            "Forma del loop: circolare (1) ottagonale (2) quadrato (3):? ");
  // The columns are the first after each line's indent: ten blanks before the banner, three before
  // the title, one before a prompt.
  EXPECT_EQ(run.display().cell(1, 11).attribute, 3);
  EXPECT_EQ(run.display().cell(3, 4).attribute, 5);
  EXPECT_EQ(run.display().cell(6, 2).attribute, 2);
}

TEST(CalculatorRedirected, WorkedExampleBytes) {
  CalculatorRun run(false);
  EXPECT_EQ(run.run({"3", "22", "14.2", "100", "1", "s", "7.1", "n"}), 0);

  // The entire stream is compared, so it must hold the echoed answers, the CR LF line ends, the
  // beeps and the trailing blanks that the screen tests strip.
  std::string expected;
  auto line = [&](const std::string& text) { expected += text + "\r\n"; };
  auto results = [&](const std::string& subtitle, const std::string& frequency,
                     const std::vector<std::string>& figures, bool first) {
    line("         " + banner_body);
    line("");
    line("    CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA");
    line(subtitle);
    line("");
    line("Frequenza " + frequency + " MHZ; Lunghezza 3 m; Diametro 22 mm");
    line("Potenza 100 watt; Forma Circolare");
    line("");
    // The beep comes after the blank line in the first pass, before it in a
    // repeat pass.
    if (first) {
      line("         >>>>>>>>>>>>>>RISULTATI<<<<<<<<<<<<<<<            ");
      line("");
      expected += "\a";
    } else {
      line("         >>>>>>>>>>>>>>RISULTATI<<<<<<<<<<<<<<<            ");
      expected += "\a";
      line("");
    }
    // A number is followed by a blank. On the efficiency line that blank already stands before the
    // "%", so nothing is added after it.
    for (const std::string& figure : figures) line(figure + (figure.back() == '%' ? "" : " "));
    line("");
  };
  line("          " + banner_body);
  line("");
  line("   CALCOLO DEI PARAMETRI PRINCIPALI DI UNA ANTENNA LOOP MAGNETICA");
  line("    (conduttore in rame) * derivato da list Q5MDL (N.P. 8-95) *");
  line("");
  line(" Lunghezza del conduttore (max 1/3 lambda) metri:? 3");
  line(" Diametro del conduttore              millimetri:? 22");
  line(" Frequenza                             megahertz:? 14.2");
  line(" Potenza                                    watt:? 100");
  line("Forma del loop: circolare (1) ottagonale (2) quadrato (3):? 1");
  results("                      (conduttore in rame)", "14.2", first_pass_figures, true);
  line(question + std::string("s"));
  line("Frequenza                             megahertz:? 7.1");
  results("                        (conduttore in rame)", "7.1", repeat_pass_figures, false);
  line(question + std::string("n"));
  EXPECT_EQ(run.output(), expected);
}

// ---------------------------------------------------------------------------
// Shapes and the answers to the question.

struct ShapeCase {
  const char* answer;
  const char* name;
  // Pattern of the single-precision factor, compared through bits().
  std::uint32_t factor_bits;
};

class ShapeAnswers : public ::testing::TestWithParam<ShapeCase> {};

// Tests the two lookup functions directly, then checks that the name reaches the summary line of a
// whole run.
TEST_P(ShapeAnswers, SelectNameAndFactor) {
  const ShapeCase& shape = GetParam();
  EXPECT_EQ(shape_name(shape.answer), shape.name);
  EXPECT_EQ(bits(shape_factor(shape.answer)), shape.factor_bits);

  CalculatorRun run(true);
  run.run({"3", "22", "14.2", "100", shape.answer, "n"});
  std::string summary = std::string("Potenza 100 watt; Forma ") + shape.name;
  // An unrecognised answer has an empty name, which leaves "Forma " with a blank that row() strips
  // from the screen text; the expected text must lose it too.
  summary.erase(summary.find_last_not_of(' ') + 1);
  EXPECT_EQ(run.row(6), summary);
}

// About 0.079, against 0.069 for the octagon and 0.062 for the square. Answers other than "2" and
// "3" share it, but only "1" also gets a name; "11" shows that the whole answer counts, not its
// first character.
constexpr std::uint32_t circle = 0x3DA1CAC2;
INSTANTIATE_TEST_SUITE_P(AllAnswers, ShapeAnswers,
                         ::testing::Values(ShapeCase{"1", "Circolare", circle},
                                           ShapeCase{"2", "Ottagonale", 0x3D8D4FDF},
                                           ShapeCase{"3", "Quadrato", 0x3D7DF3B6},
                                           ShapeCase{"4", "", circle}, ShapeCase{"11", "", circle},
                                           ShapeCase{"c", "", circle}, ShapeCase{"", "", circle}),
                         [](const auto& info) {
                           const std::string answer = info.param.answer;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and rejects an empty one.
                           return answer.empty() ? std::string("empty") : "answer_" + answer;
                         });

// The shape is not asked for again, so the second results screen must still show the one chosen in
// the first pass.
TEST(ShapeAnswers, OctagonIsKeptThroughARepeatPass) {
  CalculatorRun run(true);
  run.run({"3", "22", "14.2", "100", "2", "s", "7.1", "n"});
  EXPECT_EQ(run.row(6), "Potenza 100 watt; Forma Ottagonale");
  EXPECT_EQ(run.row(5), "Frequenza 7.1 MHZ; Lunghezza 3 m; Diametro 22 mm");
}

struct AgainCase {
  const char* answer;
  bool repeats;
};

class AgainAnswers : public ::testing::TestWithParam<AgainCase> {};

TEST_P(AgainAnswers, OnlyLowerOrUpperSRepeats) {
  CalculatorRun run(false);
  // When the answer repeats, "7.1" and "n" serve the second pass. Otherwise they stay untyped
  // input that the program never asks for, and it must still end with 0.
  EXPECT_EQ(run.run({"3", "22", "14.2", "100", "1", GetParam().answer, "7.1", "n"}), 0);
  // This text is in the results summary, not in the echoed prompt, so finding it proves that a
  // second results screen was written.
  const bool repeated = run.output().find("Frequenza 7.1 MHZ") != std::string::npos;
  EXPECT_EQ(repeated, GetParam().repeats);
  // An end after the answer writes nothing more.
  if (!repeated) {
    const std::string tail = question + std::string(GetParam().answer) + "\r\n";
    EXPECT_EQ(run.output().substr(run.output().size() - tail.size()), tail);
  }
}

// "si" and "no" show that a longer word is not judged by its first letter, and the empty answer
// ends the run like "n".
INSTANTIATE_TEST_SUITE_P(Answers, AgainAnswers,
                         ::testing::Values(AgainCase{"s", true}, AgainCase{"S", true},
                                           AgainCase{"si", false}, AgainCase{"n", false},
                                           AgainCase{"N", false}, AgainCase{"no", false},
                                           AgainCase{"", false}),
                         [](const auto& info) {
                           const std::string answer = info.param.answer;
                           return answer.empty() ? std::string("empty") : "answer_" + answer;
                         });

TEST(AgainAnswers, AnyNumberOfRepeatPasses) {
  CalculatorRun run(false);
  EXPECT_EQ(run.run({"3", "22", "14.2", "100", "1", "s", "7.1", "s", "3.5", "S", "28", "n"}), 0);
  // Each frequency must have reached a results summary; the order of the passes is not checked.
  for (const char* frequency : {"7.1", "3.5", "28"}) {
    EXPECT_NE(run.output().find(std::string("Frequenza ") + frequency + " MHZ"), std::string::npos);
  }
}

}  // namespace
}  // namespace vortano
