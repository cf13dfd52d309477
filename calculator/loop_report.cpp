// The antenna formulas and the report of the figures. Every expression is
// evaluated in extended precision one operation at a time, in the order
// written, and each figure is rounded to single and stored before its line
// is printed; later formulas read the stored figures.
#include "calculator/loop_report.h"

#include <bit>
#include <cstdint>
#include <string_view>

#include "calculator/code_steps.h"
#include "runtime/extended.h"

namespace vortano {

namespace {

constexpr float feet_per_metre = 3.281f;
constexpr float inches_per_millimetre = 0.03937f;
// One unit in the last place above the single nearest to 0.079: the last
// bit shows in the printed figures.
constexpr float circle_factor = std::bit_cast<float>(std::uint32_t{0x3DA1CAC2});
constexpr float octagon_factor = 0.069f;
// A square's side is a quarter of the conductor, so its area is length² / 16, or 0.0625 × length²;
// the factor is close to that. The other two factors play the same part for their shapes.
constexpr float square_factor = 0.062f;
constexpr float radiation_factor = 338.0f;
constexpr float loss_factor = 9.96f;
// This and two_pi are rounded to four decimals. The figures depend on these digits, so a more
// exact constant could change what is printed.
constexpr float pi = 3.1416f;
constexpr float log_slope = 7.353f;
constexpr float log_offset = -6.386f;
constexpr float inductance_factor = 1.9f;
constexpr float two_pi = 6.2832f;
constexpr float distributed_pf_per_foot = 0.82f;

// These operands are small whole numbers that a single holds exactly, so the conversion from float
// brings in no rounding.
const Extended two = 2.0f;
const Extended four = 4.0f;
const Extended ten = 10.0f;
const Extended hundred = 100.0f;
const Extended thousand = 1000.0f;
const Extended ninety_six = 96.0f;
const Extended minus_eight = -8.0f;
const Extended minus_four = -4.0f;
const Extended six = 6.0f;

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
// The blank after \x85 also ends the escape: a digit or a letter from a to f placed directly
// behind it would be read as part of the number.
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

// Only "2" and "3" are tested. Everything else gets the circle's factor: "1", an empty answer, or
// a longer text such as "22".
float shape_factor(const ShapeCode& shape) {
  if (shape == "2") return octagon_factor;
  if (shape == "3") return square_factor;
  return circle_factor;
}

// The names are string literals, so the returned view stays valid for the whole program. An empty
// view tells the caller that the answer names no shape.
std::string_view shape_name(const ShapeCode& shape) {
  if (shape == "1") return "Circolare";
  if (shape == "2") return "Ottagonale";
  if (shape == "3") return "Quadrato";
  return {};
}

// F1
float feet_from_metres(float metres) {
  at_step(CodeStep::length_feet);
  // A length of 3 m gives 3 × 3.281 = 9.843 ft.
  return store_single(Extended(metres) * feet_per_metre);
}

// F2
float inches_from_millimetres(float millimetres) {
  at_step(CodeStep::diameter_inches);
  // A diameter of 22 mm gives 22 × 0.03937 = about 0.866 in.
  return store_single(Extended(millimetres) * inches_per_millimetre);
}

// F3: pow(length_ft, 2) × shape_factor
void compute_area(const LoopInputs& inputs, LoopResults& results) {
  at_step(CodeStep::area);
  // For 9.843 ft and a circular loop: 96.885 × 0.079 = about 7.654 square feet.
  Extended area = power(inputs.length_ft, two);
  area = area * shape_factor(inputs.shape_answer);
  results.area_sqft = store_single(area);
}

// Needs the area from compute_area and the converted length and diameter in the inputs. The
// formulas build on one another through the stored figures, so their order cannot be changed
// freely. If a step throws, the lines above it are already on the screen. The worked numbers below
// are for 3 m, 22 mm, 14.2 MHz, 100 W and a circular loop.
void report_results(Console& console, const LoopInputs& in, LoopResults& out) {
  const float f = in.frequency_mhz;

  // F4: pow(10, −8) × pow(f, 4) × pow(area, 2) × 338
  at_step(CodeStep::radiation_resistance);
  // 10^-8 × 40658.7 × 58.58 × 338 gives about 8.05. The frequency enters by its fourth power, so
  // doubling it makes this figure sixteen times as large.
  Extended rr = power(ten, minus_eight);
  rr = rr * power(f, four);
  rr = rr * power(out.area_sqft, two);
  rr = rr * radiation_factor;
  out.radiation_resistance = store_single(rr);
  print_figure_line(console, radiation_label, out.radiation_resistance);

  // F5: pow(10, −4) × sqrt(f) × 9.96 × length_ft × 100 / diameter_in
  at_step(CodeStep::loss_resistance);
  Extended lr = power(ten, minus_four);
  lr = lr * square_root(f);
  lr = lr * loss_factor;
  lr = lr * in.length_ft;
  lr = lr * hundred;
  // With a square root of 3.768 the result is about 4.27. A diameter of 0 makes this divisor zero,
  // and this is the first division by it in a pass.
  lr = lr / in.diameter_in;
  out.loss_resistance = store_single(lr);
  print_figure_line(console, loss_label, out.loss_resistance);

  // F6: rr / (rr + lr) × 100
  at_step(CodeStep::efficiency_percent);
  // The sum stays in extended precision and is not stored: 8.05 / 12.32 × 100 gives about 65.37
  // percent.
  const Extended total = Extended(out.radiation_resistance) + out.loss_resistance;
  Extended efficiency = Extended(out.radiation_resistance) / total;
  efficiency = efficiency * hundred;
  out.efficiency_percent = store_single(efficiency);
  // The colour changes have a step of their own, so a failure there is not reported as one of the
  // efficiency formula.
  at_step(CodeStep::report_colors);
  console.set_color(efficiency_color, background);
  console.print_text(efficiency_label);
  console.print_number(out.efficiency_percent);
  console.print_text_line(efficiency_unit);
  // The efficiency line alone has its own colour; without this the remaining figures would take it
  // too.
  console.set_color(figure_color, background);

  // F7: ln(efficiency / 100) / ln(10) × 10
  at_step(CodeStep::efficiency_db);
  // Starts from the percentage already rounded to single, not from the extended quotient above.
  // Dividing by ln(10) turns the natural logarithm into a decimal one: 0.6537 gives -0.1846, hence
  // about -1.85 dB.
  Extended db = natural_log(Extended(out.efficiency_percent) / hundred);
  db = db / natural_log(ten);
  db = db * ten;
  out.efficiency_db = store_single(db);
  print_figure_line(console, efficiency_db_label, out.efficiency_db);

  // F8: p × w × pow(10, 6) × 1.9 × length_ft, with p = pow(10, −8),
  // u = 96 / (diameter_in × 3.1416) × length_ft and
  // w = ln(u) / ln(10) × 7.353 + (−6.386)
  at_step(CodeStep::inductance);
  const Extended p = power(ten, minus_eight);
  // 96 / 2.721 × 9.843 gives u of about 347.3, and w comes to about 12.30.
  Extended u = ninety_six / (Extended(in.diameter_in) * pi);
  u = u * in.length_ft;
  Extended w = natural_log(u);
  w = w / natural_log(ten);
  w = w * log_slope;
  w = w + log_offset;
  Extended inductance = p * w;
  // 10^-8 and 10^6 together amount to 1/100, but they are applied separately: merging them could
  // change the rounding. The result is about 2.30 microhenry.
  inductance = inductance * power(ten, six);
  inductance = inductance * inductance_factor;
  inductance = inductance * in.length_ft;
  out.inductance_uh = store_single(inductance);
  print_figure_line(console, inductance_label, out.inductance_uh);

  // F9: 6.2832 × f × inductance
  at_step(CodeStep::reactance);
  // Megahertz times microhenry gives ohms directly, as 10^6 and 10^-6 cancel: 6.2832 × 14.2 × 2.30
  // is about 205.2.
  Extended reactance = Extended(two_pi) * f;
  reactance = reactance * out.inductance_uh;
  out.reactance_ohm = store_single(reactance);
  print_figure_line(console, reactance_label, out.reactance_ohm);

  // F10: reactance / ((rr + lr) × 2) × 100
  at_step(CodeStep::quality_factor);
  Extended twice_total = Extended(out.radiation_resistance) + out.loss_resistance;
  twice_total = twice_total * two;
  Extended quality = Extended(out.reactance_ohm) / twice_total;
  quality = quality * hundred;
  out.quality_factor = store_single(quality);
  print_figure_line(console, quality_label, out.quality_factor);

  // F11: f × 1000 / Q
  at_step(CodeStep::bandwidth);
  // The factor of 1000 turns megahertz into kilohertz: 14200 / 832.9 gives about 17.05 kHz.
  Extended bandwidth = Extended(f) * thousand;
  bandwidth = bandwidth / out.quality_factor;
  out.bandwidth_khz = store_single(bandwidth);
  print_figure_line(console, bandwidth_label, out.bandwidth_khz);

  // F12: sqrt(power × reactance × Q) / 1000
  at_step(CodeStep::voltage);
  Extended product = Extended(in.power_w) * out.reactance_ohm;
  product = product * out.quality_factor;
  // The root of 100 × 205.2 × 832.9 is about 4134 volts; the division turns it into 4.13 kV.
  Extended voltage = square_root(product) / thousand;
  out.voltage_kv = store_single(voltage);
  print_figure_line(console, voltage_label, out.voltage_kv);

  // F13: pow(10, 6) / (reactance × f × 6.2832)
  at_step(CodeStep::tuning_capacitance);
  // With the frequency in megahertz and the result in picofarads, the powers of ten reduce to
  // 10^6: 1000000 / 18305 gives about 54.6 pF.
  const Extended million = power(ten, six);
  Extended divisor = Extended(out.reactance_ohm) * f;
  divisor = divisor * two_pi;
  out.tuning_capacitance_pf = store_single(million / divisor);
  print_figure_line(console, tuning_label, out.tuning_capacitance_pf);

  // F14: 0.82 × length_ft
  at_step(CodeStep::distributed_capacitance);
  out.distributed_capacitance_pf = store_single(Extended(distributed_pf_per_foot) * in.length_ft);
  print_figure_line(console, distributed_label, out.distributed_capacitance_pf);

  // F15: tuning − distributed
  at_step(CodeStep::corrected_capacitance);
  // Subtracts the two figures as stored: 54.63 - 8.07 gives about 46.56 pF. The result is negative
  // when the distributed capacitance is the larger one.
  out.corrected_capacitance_pf =
      store_single(Extended(out.tuning_capacitance_pf) - out.distributed_capacitance_pf);
  print_figure_line(console, corrected_label, out.corrected_capacitance_pf);
}

}  // namespace vortano
