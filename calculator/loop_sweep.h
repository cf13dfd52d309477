// The sweep: one loop computed at many frequencies with the calculator's own
// formulas, each row with the figures of the results screen and the sweep's
// own (the figure table's, calculator/figures.txt), and a summary of each
// band or of the whole range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/loop_data.h"
#include "calculator/loop_shapes.h"
#include "calculator/sweep_figures.h"

namespace vortano {

struct SweepLoop {
  LoopShape shape = LoopShape::circle;
  LoopSize size_kind = LoopSize::length;
  float size_m = 0;  // as given
  float length_m = 0;
  float conductor_mm = 0;
  float power_w = 100;
};

// The conductor's length for a size: the length itself, pi x diameter,
// 8 x side for an octagon, 4 x side for a square; a derived one rounded to
// the digits the screen shows and taken as if that text were typed, so that
// typing the printed length gives the same figures. Nothing when it is
// beyond the single range.
std::optional<float> conductor_length(LoopShape shape, LoopSize kind, float size_m);

// The amateur bands whose edges the three IARU regions share, MHz.
struct AmateurBand {
  std::string_view name;  // in metres: "160" ... "10"
  std::string_view lower;
  std::string_view centre;
  std::string_view upper;
};
std::span<const AmateurBand> amateur_bands();
const AmateurBand* find_band(std::string_view name);

// Frequencies in MHz, in groups: one per band, or one for the whole range.
struct FrequencyGroup {
  const AmateurBand* band = nullptr;
  std::vector<float> frequencies_mhz;
};

// The rows a sweep may have unless told otherwise (--max-rows), and the most
// it may be told: each row's frequency is held until the row is computed.
inline constexpr std::uint64_t default_max_sweep_rows = 1'000'000;
inline constexpr std::uint64_t most_max_sweep_rows = 10'000'000;

// How many frequencies a range or a band gives, counted without making
// them, or why it gives none.
struct FrequencyCount {
  std::uint64_t rows = 0;
  std::string error;  // empty when the count is there
};

// The frequencies of a range or band, or why there are none.
struct FrequencySteps {
  std::vector<float> frequencies_mhz;
  std::string error;  // empty when the frequencies are there
};

// from, from + step, ... up to `to`, `to` included when it falls on a step:
// each the decimal text of from + i x step at the screen's digits of from
// and step, taken as typed. At most `limit` rows.
FrequencyCount stepped_count(float from, float to, float step);
FrequencySteps stepped_frequencies(float from, float to, float step, std::uint64_t limit);
// A band's lower edge, centre and upper edge; with a step, its lower edge,
// lower + step, ... below the upper edge, and the upper edge.
FrequencyCount band_count(const AmateurBand& band, std::optional<float> step);
FrequencySteps band_frequencies(const AmateurBand& band, std::optional<float> step,
                                std::uint64_t limit);

// The refusal of a sweep of `rows` rows, more than `limit`.
std::string too_many_rows(std::uint64_t rows, std::uint64_t limit);

// What gives the rows of one loop: the calculator's own formulas
// (SweepCalculator), or a model of the loop beside them; the writers and the
// plan ask it alone, so that they do not know which made the rows.
class SweepRowSource {
 public:
  virtual ~SweepRowSource() = default;
  // The rows at these frequencies, in order.
  virtual void rows(std::span<const float> frequencies_mhz, std::vector<SweepRow>& out) const = 0;
  // Whether the row at this frequency computes and can be tuned: the
  // plan's search for where the loop stops being tunable.
  virtual bool tunable_at(float frequency_mhz) const = 0;
};

// The rows of one loop. The figures that do not depend on the frequency
// (the feet and inches, the area, the inductance, the distributed
// capacitance) are computed once, by the same formulas, and each row reuses
// them; a fault of one of them is each row's fault at that step, after the
// faults of the steps before it.
class SweepCalculator final : public SweepRowSource {
 public:
  explicit SweepCalculator(const SweepLoop& loop);

  // One row, as the results screen computes it for these entries. A fault
  // leaves the floating-point environment as it was at the start.
  SweepRow row(float frequency_mhz) const;

  void rows(std::span<const float> frequencies_mhz, std::vector<SweepRow>& out) const override;
  bool tunable_at(float frequency_mhz) const override;

 private:
  LoopInputs inputs_;
  LoopResults loop_figures_;
  std::string_view entry_fault_;  // of the feet, the inches or the area
  // The fault of each screen figure computed once for the loop, by its
  // place in the table.
  std::vector<std::string_view> once_faults_;
};

struct SweepSummary {
  const AmateurBand* band = nullptr;
  float from_mhz = 0;
  float to_mhz = 0;
  std::size_t rows = 0;
  std::size_t faults = 0;
  std::size_t not_tunable = 0;  // of the rows that computed
  // Of the rows that computed and can be tuned; meaningful only when
  // any_tunable() is true.
  float min_corrected_capacitance_pf = 0;
  float max_corrected_capacitance_pf = 0;
  float max_capacitor_peak_kv = 0;
  bool over_third_wavelength = false;

  bool computed() const { return rows > faults; }
  bool any_tunable() const { return rows > faults + not_tunable; }
  void add(const SweepRow& row);
};

}  // namespace vortano
