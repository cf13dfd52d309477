/*
 * Turns the converted entries into the antenna figures through a chain of stored results. Area
 * feeds radiation resistance, which joins loss resistance in the efficiency and, with reactance,
 * in the quality factor; bandwidth and voltage build on that. Formulas read earlier figures from
 * the results record without checking that they are set, so a call out of order would work on
 * zeros or on a previous pass's values. Each compute function sets its code step before its first
 * operation, so that an error raised there is located at that formula.
 */
#include "calculator/loop_formulas.h"

#include <bit>
#include <cstdint>

#include "calculator/code_steps.h"
#include "runtime/extended.h"

namespace vortano {

namespace {

// These factors are rounded to single before they enter the extended arithmetic, and that rounding
// reaches the results. A longer literal, or a library value of pi in place of 3.1416, could change
// printed digits.
constexpr float feet_per_metre = 3.281f;
constexpr float inches_per_millimetre = 0.03937f;
// One unit in the last place above the single nearest to 0.079: the last
// bit shows in the printed figures.
constexpr float circle_factor = std::bit_cast<float>(std::uint32_t{0x3DA1CAC2});
constexpr float octagon_factor = 0.069f;
constexpr float square_factor = 0.062f;
constexpr float radiation_factor = 338.0f;
constexpr float loss_factor = 9.96f;
constexpr float pi = 3.1416f;
constexpr float log_slope = 7.353f;
constexpr float log_offset = -6.386f;
constexpr float inductance_factor = 1.9f;
constexpr float two_pi = 6.2832f;
constexpr float distributed_pf_per_foot = 0.82f;

// Small whole numbers are exact as singles, so widening them adds no error.
const Extended two = 2.0f;
const Extended four = 4.0f;
const Extended ten = 10.0f;
const Extended hundred = 100.0f;
const Extended thousand = 1000.0f;
const Extended ninety_six = 96.0f;
const Extended minus_eight = -8.0f;
const Extended minus_four = -4.0f;
const Extended six = 6.0f;

}  // namespace

// Any answer other than "2" or "3", the empty one included, is computed as a circle.
float shape_factor(const ShapeCode& shape) {
  if (shape == "2") return octagon_factor;
  if (shape == "3") return square_factor;
  return circle_factor;
}

// F1
float feet_from_metres(float metres) {
  at_step(CodeStep::length_feet);
  return store_single(Extended(metres) * feet_per_metre);
}

// F2
float inches_from_millimetres(float millimetres) {
  at_step(CodeStep::diameter_inches);
  return store_single(Extended(millimetres) * inches_per_millimetre);
}

// F3: pow(length_ft, 2) × shape_factor
void compute_area(const LoopInputs& inputs, LoopResults& results) {
  at_step(CodeStep::area);
  // The loop's length is its perimeter: a square of 10 ft gives 100 × 0.062 = 6.2 square feet.
  Extended area = power(inputs.length_ft, two);
  area = area * shape_factor(inputs.shape_answer);
  results.area_sqft = store_single(area);
}

// F4: pow(10, −8) × pow(f, 4) × pow(area, 2) × 338
void compute_radiation_resistance(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::radiation_resistance);
  // With 10 MHz and 10 square feet this gives 3.38. Frequency enters by its fourth power, so
  // doubling it multiplies the figure by 16.
  Extended rr = power(ten, minus_eight);
  rr = rr * power(in.frequency_mhz, four);
  rr = rr * power(out.area_sqft, two);
  rr = rr * radiation_factor;
  out.radiation_resistance = store_single(rr);
}

// F5: pow(10, −4) × sqrt(f) × 9.96 × length_ft × 100 / diameter_in
void compute_loss_resistance(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::loss_resistance);
  Extended lr = power(ten, minus_four);
  lr = lr * square_root(in.frequency_mhz);
  lr = lr * loss_factor;
  lr = lr * in.length_ft;
  lr = lr * hundred;
  lr = lr / in.diameter_in;
  out.loss_resistance = store_single(lr);
}

// F6: rr / (rr + lr) × 100
void compute_efficiency_percent(const LoopInputs& /*in*/, LoopResults& out) {
  at_step(CodeStep::efficiency_percent);
  const Extended total = Extended(out.radiation_resistance) + out.loss_resistance;
  // A scale common to both resistances cancels here: 3 and 1 give 75, as would 300 and 100.
  Extended efficiency = Extended(out.radiation_resistance) / total;
  efficiency = efficiency * hundred;
  out.efficiency_percent = store_single(efficiency);
}

// F7: ln(efficiency / 100) / ln(10) × 10
void compute_efficiency_db(const LoopInputs& /*in*/, LoopResults& out) {
  at_step(CodeStep::efficiency_db);
  // The percentage goes back to a ratio first, so 100 gives 0 dB and 50 about -3.01 dB.
  Extended db = natural_log(Extended(out.efficiency_percent) / hundred);
  db = db / natural_log(ten);
  db = db * ten;
  out.efficiency_db = store_single(db);
}

// F8: p × w × pow(10, 6) × 1.9 × length_ft, with p = pow(10, −8),
// u = 96 / (diameter_in × 3.1416) × length_ft and
// w = ln(u) / ln(10) × 7.353 + (−6.386)
void compute_inductance(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::inductance);
  const Extended p = power(ten, minus_eight);
  Extended u = ninety_six / (Extended(in.diameter_in) * pi);
  u = u * in.length_ft;
  // For u = 1000 the decimal logarithm is 3 and w becomes 3 × 7.353 - 6.386 = 15.673. Below a u of
  // about 7.4, w and the inductance turn negative.
  Extended w = natural_log(u);
  w = w / natural_log(ten);
  w = w * log_slope;
  w = w + log_offset;
  Extended inductance = p * w;
  inductance = inductance * power(ten, six);
  inductance = inductance * inductance_factor;
  inductance = inductance * in.length_ft;
  out.inductance_uh = store_single(inductance);
}

// F9: 6.2832 × f × inductance
void compute_reactance(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::reactance);
  Extended reactance = Extended(two_pi) * in.frequency_mhz;
  reactance = reactance * out.inductance_uh;
  out.reactance_ohm = store_single(reactance);
}

// F10: reactance / ((rr + lr) × 2) × 100
void compute_quality_factor(const LoopInputs& /*in*/, LoopResults& out) {
  at_step(CodeStep::quality_factor);
  Extended twice_total = Extended(out.radiation_resistance) + out.loss_resistance;
  twice_total = twice_total * two;
  Extended quality = Extended(out.reactance_ohm) / twice_total;
  // Unlike the efficiency, this figure depends on the scale of the two resistances, so the factor
  // of 100 and that scale must change together.
  quality = quality * hundred;
  out.quality_factor = store_single(quality);
}

// F11: f × 1000 / Q
void compute_bandwidth(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::bandwidth);
  // The factor of 1000 takes MHz to kHz: 14 MHz at a quality factor of 1400 gives 10 kHz.
  Extended bandwidth = Extended(in.frequency_mhz) * thousand;
  bandwidth = bandwidth / out.quality_factor;
  out.bandwidth_khz = store_single(bandwidth);
}

// F12: sqrt(power × reactance × Q) / 1000
void compute_voltage(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::voltage);
  Extended product = Extended(in.power_w) * out.reactance_ohm;
  product = product * out.quality_factor;
  // 100 W, 100 ohms and a quality factor of 400 give a root of 2000, stored as 2 kV.
  Extended voltage = square_root(product) / thousand;
  out.voltage_kv = store_single(voltage);
}

// F13: pow(10, 6) / (reactance × f × 6.2832)
void compute_tuning_capacitance(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::tuning_capacitance);
  // Frequency in MHz and the result in pF leave a factor of a million: 100 ohms at 10 MHz gives
  // about 159.15 pF.
  const Extended million = power(ten, six);
  Extended divisor = Extended(out.reactance_ohm) * in.frequency_mhz;
  divisor = divisor * two_pi;
  out.tuning_capacitance_pf = store_single(million / divisor);
}

// F14: 0.82 × length_ft
void compute_distributed_capacitance(const LoopInputs& in, LoopResults& out) {
  at_step(CodeStep::distributed_capacitance);
  out.distributed_capacitance_pf = store_single(Extended(distributed_pf_per_foot) * in.length_ft);
}

// F15: tuning − distributed
void compute_corrected_capacitance(const LoopInputs& /*in*/, LoopResults& out) {
  at_step(CodeStep::corrected_capacitance);
  // The difference is not clamped: it is negative when the distributed capacitance exceeds the
  // tuning capacitance.
  out.corrected_capacitance_pf =
      store_single(Extended(out.tuning_capacitance_pf) - out.distributed_capacitance_pf);
}

}  // namespace vortano
