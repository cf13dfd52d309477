// The report of the figures: each figure is computed by its formula and
// stored as a single before its line is printed, so that a fault is
// reported after the lines of the figures before it.
#include "calculator/loop_report.h"

#include <string_view>

#include "calculator/code_steps.h"

namespace vortano {

namespace {

constexpr std::string_view radiation_label = "Resistenza di radiazione     milliohm:";
constexpr std::string_view loss_label = "Resistenza del conduttore    milliohm:";
constexpr std::string_view efficiency_label = "Efficienza (in base a resistenza ohmica) :";
constexpr std::string_view efficiency_unit = "%";
constexpr std::string_view efficiency_db_label = "Efficienza espressa in dB :";
constexpr std::string_view inductance_label = "Induttanza del loop          microhenry:";
constexpr std::string_view reactance_label = "Reattanza induttiva          ohm:";
constexpr std::string_view quality_label = "Fattore di merito            Q:";
constexpr std::string_view bandwidth_label = "Larghezza di banda           kHz:";
constexpr std::string_view voltage_label = "Voltaggio RF al condensatore  kV:";
// "\x85" is the code page 437 "à".
constexpr std::string_view tuning_label = "Capacit\x85 di sintonia(condens.convenz.) pF:";
constexpr std::string_view distributed_label = "Capacit\x85 distribuita del loop          pF:";
constexpr std::string_view corrected_label = "Capacit\x85 di sintonia corretta          pF:";

constexpr int figure_color = 6;
constexpr int efficiency_color = 9;
constexpr int background = 0;

void print_figure_line(Console& console, std::string_view label, float figure) {
  console.print_text(label);
  console.print_number_line(figure);
}

}  // namespace

std::string_view shape_name(const ShapeCode& shape) {
  if (shape == "1") return "Circolare";
  if (shape == "2") return "Ottagonale";
  if (shape == "3") return "Quadrato";
  return {};
}

void report_results(Console& console, const LoopInputs& in, LoopResults& out) {
  compute_radiation_resistance(in, out);
  print_figure_line(console, radiation_label, out.radiation_resistance);
  compute_loss_resistance(in, out);
  print_figure_line(console, loss_label, out.loss_resistance);

  compute_efficiency_percent(in, out);
  at_step(CodeStep::report_colors);
  console.set_color(efficiency_color, background);
  console.print_text(efficiency_label);
  console.print_number(out.efficiency_percent);
  console.print_text_line(efficiency_unit);
  console.set_color(figure_color, background);

  compute_efficiency_db(in, out);
  print_figure_line(console, efficiency_db_label, out.efficiency_db);
  compute_inductance(in, out);
  print_figure_line(console, inductance_label, out.inductance_uh);
  compute_reactance(in, out);
  print_figure_line(console, reactance_label, out.reactance_ohm);
  compute_quality_factor(in, out);
  print_figure_line(console, quality_label, out.quality_factor);
  compute_bandwidth(in, out);
  print_figure_line(console, bandwidth_label, out.bandwidth_khz);
  compute_voltage(in, out);
  print_figure_line(console, voltage_label, out.voltage_kv);
  compute_tuning_capacitance(in, out);
  print_figure_line(console, tuning_label, out.tuning_capacitance_pf);
  compute_distributed_capacitance(in, out);
  print_figure_line(console, distributed_label, out.distributed_capacitance_pf);
  compute_corrected_capacitance(in, out);
  print_figure_line(console, corrected_label, out.corrected_capacitance_pf);
}

}  // namespace vortano
