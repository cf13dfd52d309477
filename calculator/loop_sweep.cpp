/*
 * Turns a frequency range or an amateur band into a list of frequencies and computes a row of loop
 * figures at each. A range is read back from the digits the display shows, stepped in whole
 * decimal units and turned into singles again through the typed-entry conversion. The counting and
 * listing functions share stepped_range, so a count made beforehand agrees with the list.
 * SweepCalculator evaluates the figures that ignore frequency in its constructor and keeps their
 * faults; row() then reports them in table order among the others. SweepSummary::add folds
 * finished rows into running totals.
 */
#include "calculator/loop_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <type_traits>
#include <variant>

#include "calculator/figure_table.h"
#include "calculator/loop_formulas.h"
#include "console/entry_conversion.h"
#include "console/number_display.h"
#include "runtime/float_environment.h"
#include "runtime/message_table.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

// Edges stay as text and pass through typed_number when used, so each is the very single that
// typing it would give and can be compared exactly with a stepped frequency.
constexpr std::array<AmateurBand, 9> bands{{
    {"160", "1.81", "1.905", "2"},
    {"80", "3.5", "3.65", "3.8"},
    {"40", "7", "7.1", "7.2"},
    {"30", "10.1", "10.125", "10.15"},
    {"20", "14", "14.175", "14.35"},
    {"17", "18.068", "18.118", "18.168"},
    {"15", "21", "21.225", "21.45"},
    {"12", "24.89", "24.94", "24.99"},
    {"10", "28", "28.85", "29.7"},
}};

// A decimal number as units of its last place: units x 10^-decimals. The
// frequencies are stepped in these, so that no binary rounding builds up.
struct Decimal {
  std::int64_t units = 0;
  int decimals = 0;
};

// Beyond these a step would be finer than any frequency needs, or the
// units would leave 64 bits.
constexpr int max_decimals = 9;
constexpr std::int64_t max_units = 1'000'000'000'000'000;

// Gives 1 for an exponent of zero or less. decimal_text passes at most max_decimals, which keeps
// the product well inside 64 bits.
std::int64_t power_of_ten(int exponent) {
  std::int64_t value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

// The digits the screen shows for a single ("29.7", ".001", "1E-03"), or
// why they cannot be stepped through.
std::variant<Decimal, std::string> displayed_decimal(float value) {
  const std::string text = figure_text(value);
  std::size_t i = 0;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  Decimal d;
  int fraction_digits = 0;
  bool in_fraction = false;
  for (; i < text.size() && text[i] != 'E' && text[i] != 'D'; ++i) {
    if (text[i] == '.') {
      in_fraction = true;
      continue;
    }
    // The point is skipped and only the digits after it are counted: "29.7" becomes 297 units with
    // one fraction digit.
    d.units = d.units * 10 + (text[i] - '0');
    if (in_fraction) ++fraction_digits;
  }
  int exponent = 0;
  if (i < text.size()) exponent = std::stoi(text.substr(i + 1));
  // "1E-03" gives 0 - (-3) = 3 decimals with units 1. "1.5E+07" gives 1 - 7 = -6, and the loop
  // below brings that to 0 decimals by scaling 15 up to 15000000.
  d.decimals = fraction_digits - exponent;
  for (; d.decimals < 0; ++d.decimals) {
    // Tested before multiplying, so the product can reach max_units but not pass it.
    if (d.units > max_units / 10) return text + " is too large to step through";
    d.units *= 10;
  }
  if (d.decimals > max_decimals) return text + " has too many decimals to step through (at most 9)";
  // The sign goes on last, so the limit above needs testing on one side only.
  if (negative) d.units = -d.units;
  return d;
}

// Rescales to more decimals without changing the value: 7.1, held as 71 at 1 decimal, becomes 7100
// at 3. It only scales up, so callers pass a decimals no smaller than the number's own. Nothing is
// returned when the units would pass max_units in either direction.
std::optional<std::int64_t> units_at(Decimal d, int decimals) {
  std::int64_t units = d.units;
  for (int i = d.decimals; i < decimals; ++i) {
    if (units > max_units / 10 || units < -max_units / 10) return std::nullopt;
    units *= 10;
  }
  return units;
}

// The text a user would type for units at these decimals: no trailing zeros.
std::string decimal_text(std::int64_t units, int decimals) {
  const bool negative = units < 0;
  const std::int64_t magnitude = negative ? -units : units;
  const std::int64_t scale = power_of_ten(decimals);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / scale);
  // Adding scale keeps the leading zeros of the fraction: for 14005 at 3 decimals the remainder 5
  // becomes 1005, and dropping the first digit leaves "005".
  std::string fraction = std::to_string(magnitude % scale + scale).substr(1);
  // When the fraction is all zeros the search returns npos, and npos + 1 wraps to 0, so the whole
  // fraction is erased and no point is written.
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text.append(".").append(fraction);
  return text;
}

// Goes through text instead of dividing by a power of ten, so the result is the single a user
// would get by typing the same digits.
float typed_decimal(std::int64_t units, int decimals) {
  return *typed_number(decimal_text(units, decimals));
}

// Runs the steps; the message of the run-time error one of them raised, or
// the fault they return, or nothing.
template <typename Steps>
std::string_view fault_of(Steps steps) {
  try {
    // Steps that return nothing can report a fault only by throwing; the others may also hand back
    // a fault message they already hold.
    if constexpr (std::is_void_v<decltype(steps())>) {
      steps();
      return {};
    } else {
      return steps();
    }
  } catch (const RunError& error) {
    // The fault's flags and registers must not reach the next row.
    init_float_environment();
    return message_text(error.message_class(), error.number());
  }
}

}  // namespace

std::optional<float> conductor_length(LoopShape shape, LoopSize kind, float size_m) {
  // A length given directly is used as it stands, without the rounding to displayed digits that a
  // derived one gets.
  if (kind == LoopSize::length) return size_m;
  // Worked out in double, so a large size times pi or the number of sides does not overflow before
  // the range check.
  const double length = kind == LoopSize::loop_diameter
                            ? std::numbers::pi * size_m
                            : words_of(shape).sides * static_cast<double>(size_m);
  // Checked first: a double beyond the single range has no single.
  if (!(std::fabs(length) <= std::numeric_limits<float>::max())) return std::nullopt;
  try {
    return typed_number(figure_text(static_cast<float>(length)));
  } catch (const RunError&) {
    // The shown digits rounded up past the largest single.
    return std::nullopt;
  }
}

std::span<const AmateurBand> amateur_bands() {
  return bands;
}

// The name must match exactly, as in "40". The pointer refers to the static table, so it stays
// valid and callers do not own it; an unknown name gives null.
const AmateurBand* find_band(std::string_view name) {
  const auto found = std::ranges::find(bands, name, &AmateurBand::name);
  return found == bands.end() ? nullptr : &*found;
}

namespace {

// A range as whole units of its finest decimal: the frequencies from start
// by stride, count of them.
struct SteppedRange {
  std::int64_t start = 0;
  std::int64_t stride = 0;
  int decimals = 0;
  std::uint64_t count = 0;

  // Each frequency is computed from start, not from the one before, and i must be below count.
  float at(std::uint64_t i) const {
    return typed_decimal(start + static_cast<std::int64_t>(i) * stride, decimals);
  }
};

std::variant<SteppedRange, std::string> stepped_range(float from, float to, float step) {
  const auto first = displayed_decimal(from);
  const auto last = displayed_decimal(to);
  const auto increment = displayed_decimal(step);
  // When several values cannot be stepped through, the first in the order from, to, step is the
  // one reported.
  for (const auto* given : {&first, &last, &increment}) {
    if (const auto* error = std::get_if<std::string>(given)) return *error;
  }
  const Decimal& from_digits = std::get<Decimal>(first);
  const Decimal& to_digits = std::get<Decimal>(last);
  const Decimal& step_digits = std::get<Decimal>(increment);
  // Also keeps the division that finds the count from dividing by zero.
  if (step_digits.units <= 0) return std::string("--step must be above zero");
  // Counted at the decimals of all three, stepped at those of from and step.
  const int common = std::max({from_digits.decimals, to_digits.decimals, step_digits.decimals});
  // The end may have more decimals than the steps do. From 7 to 7.25 by .1, the common units are
  // 700, 725 and 10, while the frequencies themselves are stepped as 70 + i x 1 at one decimal.
  const auto start = units_at(from_digits, common);
  const auto end = units_at(to_digits, common);
  const auto stride = units_at(step_digits, common);
  SteppedRange range;
  range.decimals = std::max(from_digits.decimals, step_digits.decimals);
  const auto start_units = units_at(from_digits, range.decimals);
  const auto stride_units = units_at(step_digits, range.decimals);
  if (!start || !end || !stride || !start_units || !stride_units)
    return std::string("too many digits to step through (at most 18)");
  if (*end < *start) return std::string("--to is below --from");
  range.start = *start_units;
  range.stride = *stride_units;
  // The division drops a partial last step and the 1 counts the start: (725 - 700) / 10 + 1 = 3,
  // for 7, 7.1 and 7.2. Equal ends give one row.
  range.count = static_cast<std::uint64_t>((*end - *start) / *stride) + 1;
  return range;
}

// The upper edge closes a stepped band unless the last step falls on it.
bool upper_edge_added(const SteppedRange& range, float upper) {
  // Exact comparison works because both sides come from typed_number on decimal text. The count is
  // at least 1 for any range stepped_range returns, so count - 1 cannot wrap.
  return range.at(range.count - 1) != upper;
}

}  // namespace

std::string too_many_rows(std::uint64_t rows, std::uint64_t limit) {
  return "the sweep would have " + std::to_string(rows) + " rows, more than the " +
         std::to_string(limit) + " of --max-rows";
}

FrequencyCount stepped_count(float from, float to, float step) {
  const auto range = stepped_range(from, to, step);
  if (const auto* error = std::get_if<std::string>(&range)) return {0, *error};
  return {std::get<SteppedRange>(range).count, {}};
}

FrequencySteps stepped_frequencies(float from, float to, float step, std::uint64_t limit) {
  FrequencySteps steps;
  const auto range = stepped_range(from, to, step);
  if (const auto* error = std::get_if<std::string>(&range)) {
    steps.error = *error;
    return steps;
  }
  const SteppedRange& r = std::get<SteppedRange>(range);
  // Refused before the reserve below, so an oversized sweep allocates no list.
  if (r.count > limit) {
    steps.error = too_many_rows(r.count, limit);
    return steps;
  }
  steps.frequencies_mhz.reserve(static_cast<std::size_t>(r.count));
  for (std::uint64_t i = 0; i < r.count; ++i) steps.frequencies_mhz.push_back(r.at(i));
  return steps;
}

FrequencyCount band_count(const AmateurBand& band, std::optional<float> step) {
  if (!step) return {3, {}};
  const float upper = *typed_number(band.upper);
  const auto range = stepped_range(*typed_number(band.lower), upper, *step);
  if (const auto* error = std::get_if<std::string>(&range)) return {0, *error};
  const SteppedRange& r = std::get<SteppedRange>(range);
  // For 7 to 7.2, a step of .1 lands on the edge and gives 3 rows; a step of .15 gives 7 and 7.15,
  // and the edge makes the third.
  return {r.count + (upper_edge_added(r, upper) ? 1 : 0), {}};
}

FrequencySteps band_frequencies(const AmateurBand& band, std::optional<float> step,
                                std::uint64_t limit) {
  FrequencySteps steps;
  // This count already includes the added upper edge, so appending it at the end cannot take the
  // list past the limit.
  const FrequencyCount count = band_count(band, step);
  if (!count.error.empty() || count.rows > limit) {
    steps.error = count.error.empty() ? too_many_rows(count.rows, limit) : count.error;
    return steps;
  }
  const float lower = *typed_number(band.lower);
  const float upper = *typed_number(band.upper);
  if (!step) {
    steps.frequencies_mhz = {lower, *typed_number(band.centre), upper};
    return steps;
  }
  // Up to the last step below the upper edge, then the edge itself.
  steps = stepped_frequencies(lower, upper, *step, limit);
  // The list has at least one entry here, since a refused range has already returned above.
  if (steps.frequencies_mhz.back() != upper) steps.frequencies_mhz.push_back(upper);
  return steps;
}

SweepCalculator::SweepCalculator(const SweepLoop& loop) {
  inputs_.length_m = loop.length_m;
  inputs_.diameter_mm = loop.conductor_mm;
  inputs_.power_w = loop.power_w;
  inputs_.shape_answer = ShapeCode(words_of(loop.shape).code);
  entry_fault_ = fault_of([&] {
    inputs_.length_ft = feet_from_metres(loop.length_m);
    inputs_.diameter_in = inches_from_millimetres(loop.conductor_mm);
    compute_area(inputs_, loop_figures_);
  });
  // once_faults_ stays empty in this case; row() returns on entry_fault_ before it would index it.
  if (!entry_fault_.empty()) return;
  once_faults_.resize(screen_figures.size());
  for (std::size_t i = 0; i < screen_figures.size(); ++i) {
    const ScreenFigure& figure = screen_figures[i];
    // A fault is stored, not raised, and the remaining figures are still tried. row() decides
    // which fault is reported, by table order.
    if (figure.once) once_faults_[i] = fault_of([&] { figure.formula(inputs_, loop_figures_); });
  }
}

SweepRow SweepCalculator::row(float frequency_mhz) const {
  SweepRow row;
  row.frequency_mhz = frequency_mhz;
  if (!entry_fault_.empty()) {
    row.fault = entry_fault_;
    return row;
  }
  // Works on copies of the shared inputs and loop figures, so rows do not affect one another and
  // the method can stay const.
  LoopInputs in = inputs_;
  in.frequency_mhz = frequency_mhz;
  LoopResults& out = row.results;
  out = loop_figures_;
  // The screen's order, the loop's own figures in their places; each
  // figure counted once it stands, as the screen prints its line.
  row.fault = fault_of([&] {
    for (std::size_t i = 0; i < screen_figures.size(); ++i) {
      const ScreenFigure& figure = screen_figures[i];
      if (!figure.once) {
        figure.formula(in, out);
      } else if (!once_faults_[i].empty()) {
        // Ends the row where the screen would have stopped, leaving row.figures at the number of
        // figures before this one.
        return once_faults_[i];
      }
      ++row.figures;
    }
    for (const SweepFigure& figure : sweep_figures) {
      figure.formula(in, row);
      ++row.figures;
    }
    // Reached only when every figure stood, so a faulted row keeps its marks at false.
    for (const SweepMark& mark : sweep_marks) mark.formula(in, row);
    return std::string_view();
  });
  return row;
}

void SweepCalculator::rows(std::span<const float> frequencies_mhz,
                           std::vector<SweepRow>& out) const {
  // Replaces what the caller's vector held but keeps its capacity, so one vector can serve batch
  // after batch.
  out.clear();
  for (const float frequency : frequencies_mhz) out.push_back(row(frequency));
}

bool SweepCalculator::tunable_at(float frequency_mhz) const {
  const SweepRow found = row(frequency_mhz);
  return found.fault.empty() && found.tunable;
}

void SweepSummary::add(const SweepRow& row) {
  // The frequency span covers every row added, faulted ones included.
  if (rows == 0) {
    from_mhz = to_mhz = row.frequency_mhz;
  } else {
    from_mhz = std::min(from_mhz, row.frequency_mhz);
    to_mhz = std::max(to_mhz, row.frequency_mhz);
  }
  // Must be read before rows goes up, because any_tunable() is derived from the counters. After
  // one faulted row, 1 > 1 is false; once rows is 2 it would be true, and the first tunable row
  // would be compared with the initial zeros.
  const bool first_tunable = !any_tunable();
  ++rows;
  if (!row.fault.empty()) {
    ++faults;
    return;
  }
  // Rows that computed but cannot be tuned count here too, so this comes before the tunable test.
  over_third_wavelength = over_third_wavelength || row.over_third_wavelength;
  if (!row.tunable) {
    ++not_tunable;
    return;
  }
  const float capacitance = row.results.corrected_capacitance_pf;
  // The first tunable row sets the extremes outright; starting from 0 would hold the minimum at 0.
  if (first_tunable) {
    min_corrected_capacitance_pf = max_corrected_capacitance_pf = capacitance;
    max_capacitor_peak_kv = row.capacitor_peak_kv;
  } else {
    min_corrected_capacitance_pf = std::min(min_corrected_capacitance_pf, capacitance);
    max_corrected_capacitance_pf = std::max(max_corrected_capacitance_pf, capacitance);
    max_capacitor_peak_kv = std::max(max_capacitor_peak_kv, row.capacitor_peak_kv);
  }
}

}  // namespace vortano
