#include "calculator/tuning_plan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/entry_conversion.h"
#include "console/number_display.h"
#include "runtime/extended.h"
#include "runtime/float_environment.h"
#include "runtime/run_error.h"

namespace vortano {

namespace {

// a / b stored as a single, with the program's arithmetic; nothing where
// the step faults.
std::optional<float> checked_quotient(float a, float b) {
  try {
    return store_single(Extended(a) / b);
  } catch (const RunError&) {
    init_float_environment();
    return std::nullopt;
  }
}

// Halving a frequency that cannot be tuned down to one that can, as far as
// a single goes; nothing when none can.
std::optional<float> tunable_below(const SweepRowSource& rows, float frequency_mhz) {
  for (float f = frequency_mhz / 2; f > 0; f /= 2) {
    if (rows.tunable_at(f)) return f;
  }
  return std::nullopt;
}

// The least positive single at which the rows cannot be tuned, between a
// tunable one and one that is not (the corrected capacitance falls as the
// frequency rises); then the least text of the display's digits from there
// whose typed value cannot be tuned either.
float tuning_edge(const SweepRowSource& rows, float tunable, float not_tunable) {
  auto low = std::bit_cast<std::uint32_t>(tunable);
  auto high = std::bit_cast<std::uint32_t>(not_tunable);
  while (high - low > 1) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (rows.tunable_at(std::bit_cast<float>(middle))) {
      low = middle;
    } else {
      high = middle;
    }
  }
  float edge = std::bit_cast<float>(high);
  std::string text = figure_text(edge);
  for (;;) {
    const std::optional<float> typed = typed_number(text);
    if (typed && !rows.tunable_at(*typed)) return *typed;
    // The shown digits rounded down into the tunable side: the next text up.
    while (figure_text(edge) == text)
      edge = std::nextafter(edge, std::numeric_limits<float>::max());
    text = figure_text(edge);
  }
}

}  // namespace

CapacitorFit capacitor_fit(const SweepRow& row, const BuildersCapacitor& capacitor) {
  CapacitorFit fit;
  const bool computed = row.fault.empty();
  if (capacitor.has_range()) {
    const float capacitance = row.results.corrected_capacitance_pf;
    fit.tunes = computed && row.tunable && capacitance >= *capacitor.min_pf &&
                capacitance <= *capacitor.max_pf;
  }
  if (capacitor.rating_kv && computed) {
    fit.margin = checked_quotient(*capacitor.rating_kv, row.capacitor_peak_kv);
  }
  return fit;
}

BandCoverage::Coverage BandCoverage::coverage() const {
  if (tuned == 0) return Coverage::none;
  return tuned == rows ? Coverage::whole : Coverage::part;
}

void TuningPlan::start_group(const AmateurBand* band) {
  BandCoverage& coverage = bands_.emplace_back();
  coverage.band = band;
}

void TuningPlan::add(const SweepRow& row, const CapacitorFit& fit) {
  ++rows_;
  BandCoverage& group = bands_.back();
  ++group.rows;
  // The margin counts where the loop is tuned: the voltage is there alone.
  if (fit.margin && row.tunable && fit.tunes.value_or(true)) {
    group.least_margin =
        group.least_margin ? std::min(*group.least_margin, *fit.margin) : *fit.margin;
  }
  if (fit.tunes.value_or(false)) {
    if (group.tuned == 0) {
      group.tuned_from_mhz = group.tuned_to_mhz = row.frequency_mhz;
    } else {
      group.tuned_from_mhz = std::min(group.tuned_from_mhz, row.frequency_mhz);
      group.tuned_to_mhz = std::max(group.tuned_to_mhz, row.frequency_mhz);
    }
    ++group.tuned;
  }
  if (!row.fault.empty()) {
    ++faults_;
    return;
  }
  if (!row.tunable) {
    ++not_tunable_;
    if (row.frequency_mhz > 0) {
      least_not_tunable_mhz_ = least_not_tunable_mhz_
                                   ? std::min(*least_not_tunable_mhz_, row.frequency_mhz)
                                   : row.frequency_mhz;
    }
    return;
  }
  const float capacitance = row.results.corrected_capacitance_pf;
  if (tunable_++ == 0) {
    min_capacitance_pf_ = max_capacitance_pf_ = capacitance;
    max_peak_kv_ = row.capacitor_peak_kv;
    max_peak_mhz_ = row.frequency_mhz;
    max_current_a_ = row.current_rms_a;
    return;
  }
  min_capacitance_pf_ = std::min(min_capacitance_pf_, capacitance);
  max_capacitance_pf_ = std::max(max_capacitance_pf_, capacitance);
  if (row.capacitor_peak_kv > max_peak_kv_) {
    max_peak_kv_ = row.capacitor_peak_kv;
    max_peak_mhz_ = row.frequency_mhz;
  }
  max_current_a_ = std::max(max_current_a_, row.current_rms_a);
}

void TuningPlan::finish(const SweepRowSource& rows) {
  if (any_tunable()) ratio_ = checked_quotient(max_capacitance_pf_, min_capacitance_pf_);
  if (!least_not_tunable_mhz_) return;
  const float not_tunable = *least_not_tunable_mhz_;
  if (const auto tunable = tunable_below(rows, not_tunable)) {
    not_tunable_from_ = tuning_edge(rows, *tunable, not_tunable);
  }
}

}  // namespace vortano
