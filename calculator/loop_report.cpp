// The report of the figures: each figure is computed by its formula and
// stored as a single before its line is printed, so that a fault is
// reported after the lines of the figures before it.
#include "calculator/loop_report.h"

#include "calculator/code_steps.h"
#include "calculator/figure_table.h"
#include "calculator/loop_shapes.h"

namespace vortano {

namespace {

constexpr int figure_color = 6;
constexpr int highlight_color = 9;
constexpr int background = 0;

void print_figure_line(Console& console, const ScreenFigure& figure, float value) {
  if (!figure.highlighted) {
    console.print_text(figure.label);
    console.print_number_line(value);
    return;
  }
  at_step(CodeStep::report_colors);
  console.set_color(highlight_color, background);
  console.print_text(figure.label);
  console.print_number(value);
  console.print_text_line(figure.unit);
  console.set_color(figure_color, background);
}

}  // namespace

std::string_view shape_name(const ShapeCode& shape) {
  const ShapeWords* words = shape_of_code(shape);
  return words != nullptr ? words->screen_name : std::string_view();
}

void report_results(Console& console, const LoopInputs& in, LoopResults& out) {
  for (const ScreenFigure& figure : screen_figures) {
    figure.formula(in, out);
    print_figure_line(console, figure, out.*figure.member);
  }
}

}  // namespace vortano
