// What a builder buys by: the builder's own capacitor against each row,
// and one plan for every row of a sweep (the capacitance range and ratio,
// the highest voltage and current, where the loop stops being tunable, and
// how the capacitor covers each band).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "calculator/loop_sweep.h"

namespace vortano {

// The sweep's --capacitor MIN-MAX (pF) and --capacitor-rating KV (peak).
struct BuildersCapacitor {
  std::optional<float> min_pf;  // with max_pf, or neither
  std::optional<float> max_pf;
  std::optional<float> rating_kv;

  bool has_range() const { return min_pf.has_value(); }
  bool given() const { return has_range() || rating_kv.has_value(); }
};

// How the capacitor meets one row.
struct CapacitorFit {
  // With a range: the row can be tuned and its corrected capacitance lies
  // within it.
  std::optional<bool> tunes;
  // With a rating: the rating over the row's peak voltage (below 1 it
  // arcs); nothing for a row without a peak voltage, or one of 0.
  std::optional<float> margin;
};

CapacitorFit capacitor_fit(const SweepRow& row, const BuildersCapacitor& capacitor);

// How the capacitor covers one group of rows (a band, or the range).
struct BandCoverage {
  enum class Coverage { whole, part, none };

  const AmateurBand* band = nullptr;
  std::size_t rows = 0;
  std::size_t tuned = 0;
  float tuned_from_mhz = 0;  // of the tuned rows, when there are
  float tuned_to_mhz = 0;
  // Of the rows that can be tuned (by the capacitor, with a range).
  std::optional<float> least_margin;

  Coverage coverage() const;
};

class TuningPlan {
 public:
  explicit TuningPlan(BuildersCapacitor capacitor) : capacitor_(capacitor) {}

  // Room for this many groups, made before the first row.
  void reserve_groups(std::size_t groups) { bands_.reserve(groups); }
  // Each group of rows starts a coverage of its own.
  void start_group(const AmateurBand* band);
  void add(const SweepRow& row, const CapacitorFit& fit);
  // The ratio and the frequency the loop stops being tunable from, which
  // the rows' own source finds.
  void finish(const SweepRowSource& rows);

  const BuildersCapacitor& capacitor() const { return capacitor_; }
  std::size_t rows() const { return rows_; }
  std::size_t faults() const { return faults_; }
  std::size_t not_tunable() const { return not_tunable_; }
  // Of the rows that computed and can be tuned: meaningful when
  // any_tunable().
  bool any_tunable() const { return tunable_ > 0; }
  float min_corrected_capacitance_pf() const { return min_capacitance_pf_; }
  float max_corrected_capacitance_pf() const { return max_capacitance_pf_; }
  float max_peak_kv() const { return max_peak_kv_; }
  float max_peak_mhz() const { return max_peak_mhz_; }
  float max_current_a() const { return max_current_a_; }
  // The most over the least; nothing where it faults.
  std::optional<float> capacitance_ratio() const { return ratio_; }
  // The least frequency, to the display's digits, from which the rows
  // cannot be tuned; nothing when every row can be (or none can, and no
  // lower frequency can either).
  std::optional<float> not_tunable_from_mhz() const { return not_tunable_from_; }
  const std::vector<BandCoverage>& bands() const { return bands_; }

 private:
  BuildersCapacitor capacitor_;
  std::size_t rows_ = 0;
  std::size_t faults_ = 0;
  std::size_t not_tunable_ = 0;
  std::size_t tunable_ = 0;
  float min_capacitance_pf_ = 0;
  float max_capacitance_pf_ = 0;
  float max_peak_kv_ = 0;
  float max_peak_mhz_ = 0;
  float max_current_a_ = 0;
  std::optional<float> ratio_;
  std::optional<float> least_not_tunable_mhz_;  // of the rows, above zero
  std::optional<float> not_tunable_from_;
  std::vector<BandCoverage> bands_;
};

}  // namespace vortano
