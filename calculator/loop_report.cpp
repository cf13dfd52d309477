// The report of the figures: each figure is computed by its formula and
// stored as a single before its line is printed, so that a fault is
// reported after the lines of the figures before it.
#include "calculator/loop_report.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "calculator/code_steps.h"
#include "calculator/result_labels.h"

namespace vortano {

namespace {

constexpr int figure_color = 6;
constexpr int efficiency_color = 9;
constexpr int background = 0;

void print_figure_line(Console& console, std::string_view label, float figure) {
  console.print_text(label);
  console.print_number_line(figure);
}

// The efficiency stands out in its own colour, with its unit after it.
void print_efficiency_line(Console& console, std::string_view label, float figure) {
  at_step(CodeStep::report_colors);
  console.set_color(efficiency_color, background);
  console.print_text(label);
  console.print_number(figure);
  console.print_text_line("%");
  console.set_color(figure_color, background);
}

// One line of the report: the formula, the figure it stores, and how the
// line shows it; the label is the one of the same place in result_labels.
struct FigureLine {
  void (*formula)(const LoopInputs&, LoopResults&);
  float LoopResults::*figure;
  void (*print)(Console&, std::string_view label, float figure) = print_figure_line;
};

constexpr std::array<FigureLine, 12> figure_lines{{
    {compute_radiation_resistance, &LoopResults::radiation_resistance},
    {compute_loss_resistance, &LoopResults::loss_resistance},
    {compute_efficiency_percent, &LoopResults::efficiency_percent, print_efficiency_line},
    {compute_efficiency_db, &LoopResults::efficiency_db},
    {compute_inductance, &LoopResults::inductance_uh},
    {compute_reactance, &LoopResults::reactance_ohm},
    {compute_quality_factor, &LoopResults::quality_factor},
    {compute_bandwidth, &LoopResults::bandwidth_khz},
    {compute_voltage, &LoopResults::voltage_kv},
    {compute_tuning_capacitance, &LoopResults::tuning_capacitance_pf},
    {compute_distributed_capacitance, &LoopResults::distributed_capacitance_pf},
    {compute_corrected_capacitance, &LoopResults::corrected_capacitance_pf},
}};
static_assert(figure_lines.size() == result_labels.size(),
              "one label in calculator/result_labels.txt for each figure line");

}  // namespace

std::string_view shape_name(const ShapeCode& shape) {
  if (shape == "1") return "Circolare";
  if (shape == "2") return "Ottagonale";
  if (shape == "3") return "Quadrato";
  return {};
}

void report_results(Console& console, const LoopInputs& in, LoopResults& out) {
  for (std::size_t i = 0; i < figure_lines.size(); ++i) {
    const FigureLine& line = figure_lines[i];
    line.formula(in, out);
    line.print(console, result_labels[i].text, out.*line.figure);
  }
}

}  // namespace vortano
