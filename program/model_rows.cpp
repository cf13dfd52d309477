/*
 * Turns a sweep's request into a source of rows and does the work that the models beside the
 * screen's share. The loop is kept once in SI units, and each frequency asked for makes a copy of
 * it as a design. Designs the physics check refuses are set aside, the rest go to the model in one
 * batch, and both are merged back in the order asked. A derived class supplies the figures, and
 * the cached variant keeps rows and answers by frequency above the same steps. Fault texts live in
 * the source, so its rows must not outlive it.
 */
#include "program/model_rows.h"

#include <algorithm>
#include <cmath>

#include "calculator/figure_table.h"
#include "physics/loop_model.h"
#include "physics/physics_model.h"

namespace vortano {

namespace {

constexpr double hertz_per_megahertz = 1e6;

class PhysicsRows final : public ModelRows {
 public:
  using ModelRows::ModelRows;

 protected:
  std::vector<physics::LoopFigures> figures_of(
      std::span<const physics::LoopDesign> designs) const override {
    return physics::PhysicsModel().figures(designs);
  }
};

// The figures as the rows' singles; false when one does not fit.
bool fill_row(const physics::LoopFigures& f, SweepRow& row) {
  LoopResults& r = row.results;
  r.radiation_resistance = static_cast<float>(f.radiation_resistance_ohm);
  r.loss_resistance = static_cast<float>(f.loss_resistance_ohm);
  r.efficiency_percent = static_cast<float>(f.efficiency_percent);
  r.efficiency_db = static_cast<float>(f.efficiency_db);
  r.inductance_uh = static_cast<float>(f.inductance_uh);
  r.reactance_ohm = static_cast<float>(f.reactance_ohm);
  r.quality_factor = static_cast<float>(f.quality_factor);
  r.bandwidth_khz = static_cast<float>(f.bandwidth_khz);
  // The capacitor's voltage, from the circuit like the sweep's own.
  r.voltage_kv = static_cast<float>(f.capacitor_rms_kv);
  r.tuning_capacitance_pf = static_cast<float>(f.tuning_capacitance_pf);
  r.distributed_capacitance_pf = static_cast<float>(f.distributed_capacitance_pf);
  r.corrected_capacitance_pf = static_cast<float>(f.corrected_capacitance_pf);
  row.capacitor_rms_kv = static_cast<float>(f.capacitor_rms_kv);
  row.capacitor_peak_kv = static_cast<float>(f.capacitor_peak_kv);
  row.current_rms_a = static_cast<float>(f.current_rms_a);
  row.length_wavelengths = static_cast<float>(f.perimeter_wavelengths);
  row.capacitor_esr_ohm = static_cast<float>(f.capacitor_esr_ohm);
  row.extra_loss_ohm = static_cast<float>(f.extra_loss_ohm);
  // A double too large for a single, 1e39 for example, has become an infinity by now. The singles
  // are listed so that one loop can catch this, along with any NaN the model gave; a new figure in
  // the row must be added here too.
  const float figures[] = {r.radiation_resistance,
                           r.loss_resistance,
                           r.efficiency_percent,
                           r.efficiency_db,
                           r.inductance_uh,
                           r.reactance_ohm,
                           r.quality_factor,
                           r.bandwidth_khz,
                           r.voltage_kv,
                           r.tuning_capacitance_pf,
                           r.distributed_capacitance_pf,
                           r.corrected_capacitance_pf,
                           row.capacitor_rms_kv,
                           row.capacitor_peak_kv,
                           row.current_rms_a,
                           row.length_wavelengths,
                           row.capacitor_esr_ohm,
                           row.extra_loss_ohm};
  for (const float figure : figures) {
    if (!std::isfinite(figure)) return false;
  }
  // Judged on the model's doubles, not the rounded singles: 0.34 wavelengths gives 1.02 and sets
  // the flag, 0.33 gives 0.99 and does not.
  row.over_third_wavelength = f.perimeter_wavelengths * 3 > 1;
  row.tunable = f.corrected_capacitance_pf > 0;
  return true;
}

// Whether the physics model's check takes the design; its message when not.
std::string refusal(const physics::LoopDesign& design) {
  try {
    // Called only for the error it throws; the wavelengths are dropped. The empty string returned
    // below stands for an accepted design, which callers test with empty().
    physics::self_resonance_wavelengths(design);
  } catch (const physics::ModelError& error) {
    return error.what();
  }
  return {};
}

}  // namespace

std::unique_ptr<SweepRowSource> open_sweep_rows(const SweepRequest& request) {
  switch (request.model.kind) {
    case SweepModel::Kind::physics:
      return std::make_unique<PhysicsRows>(request.loop, request.model);
    case SweepModel::Kind::nec2c:
      return open_nec2_rows(request.loop, request.model);
    case SweepModel::Kind::screen:
      break;
  }
  // Reached by the screen's kind, which breaks out of the switch so that every path returns a
  // source.
  return std::make_unique<SweepCalculator>(request.loop);
}

ModelRows::ModelRows(const SweepLoop& loop, const SweepModel& model) {
  // Anything that is neither a circle nor an octagon becomes a square, so a new shape needs its
  // own branch here.
  loop_.shape = loop.shape == LoopShape::circle    ? physics::Shape::circle
                : loop.shape == LoopShape::octagon ? physics::Shape::octagon
                                                   : physics::Shape::square;
  // The size given is one turn's.
  loop_.perimeter_m = loop.length_m;
  // Widened before the division so that it is done in double: 22 mm becomes 0.022 m.
  loop_.conductor_diameter_m = static_cast<double>(loop.conductor_mm) / 1000;
  loop_.power_w = loop.power_w;
  loop_.conductivity_s_per_m = model.conductivity_s_per_m;
  loop_.turns = model.turns;
  loop_.turn_spacing_m = model.turn_spacing_m;
  loop_.capacitor_q = model.capacitor_q;
  loop_.extra_loss_ohm = model.extra_loss_ohm;
}

// Works on a copy, so the shared loop never carries a frequency of its own. 14 MHz becomes
// 14,000,000 Hz.
physics::LoopDesign ModelRows::design_at(float frequency_mhz) const {
  physics::LoopDesign design = loop_;
  design.frequency_hz = static_cast<double>(frequency_mhz) * hertz_per_megahertz;
  return design;
}

SweepRow ModelRows::faulted(float frequency_mhz, const std::string& message) const {
  SweepRow row;
  row.frequency_mhz = frequency_mhz;
  // insert gives back the element already there or the new one, so equal messages share one
  // string. A set's nodes do not move as it grows, which keeps the views in earlier rows valid.
  row.fault = *messages_.insert(message).first;
  return row;
}

// refusals has an entry for each frequency, designs only for the accepted ones. With three
// frequencies and the second refused, figures holds two entries, and next goes to 1 after the
// first row and to 2 after the third. An error thrown by the model leaves out empty.
void ModelRows::rows(std::span<const float> frequencies_mhz, std::vector<SweepRow>& out) const {
  out.clear();
  std::vector<physics::LoopDesign> designs;
  std::vector<std::string> refusals;
  for (const float frequency : frequencies_mhz) {
    refusals.push_back(refusal(design_at(frequency)));
    if (refusals.back().empty()) designs.push_back(design_at(frequency));
  }
  // Called even when no design was accepted, so an implementation must cope with an empty span. It
  // must return one entry per design, in order, or the indexing below goes wrong.
  const std::vector<physics::LoopFigures> figures = figures_of(designs);
  std::size_t next = 0;
  for (std::size_t i = 0; i < frequencies_mhz.size(); ++i) {
    const float frequency = frequencies_mhz[i];
    if (!refusals[i].empty()) {
      out.push_back(faulted(frequency, refusals[i]));
      continue;
    }
    SweepRow row;
    row.frequency_mhz = frequency;
    // next advances even when the row does not fit, which keeps later figures with their own
    // frequencies. The partly filled row is dropped for a new one that holds just the fault.
    if (!fill_row(figures[next++], row)) {
      out.push_back(faulted(frequency, "the figures are out of range at this frequency"));
      continue;
    }
    row.figures = row_figures.size();
    out.push_back(row);
  }
}

bool ModelRows::design_tunable(const physics::LoopDesign& design) const {
  SweepRow row;
  return fill_row(figures_of({&design, 1}).front(), row) && row.tunable;
}

// The check comes first because design_tunable expects a design that has passed it. An error of
// the model itself is not caught here.
bool ModelRows::tunable_at(float frequency_mhz) const {
  const physics::LoopDesign design = design_at(frequency_mhz);
  return refusal(design).empty() && design_tunable(design);
}

void CachedModelRows::rows(std::span<const float> frequencies_mhz,
                           std::vector<SweepRow>& out) const {
  std::vector<float> missing;
  for (const float frequency : frequencies_mhz) {
    if (!rows_.contains(frequency)) missing.push_back(frequency);
  }
  // Sorting brings duplicates together for unique, so the model gets each new frequency once.
  // Asked for 7, 14 and 7 with 14 already kept, it computes 7 alone, and three rows still come
  // out.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  if (!missing.empty()) {
    std::vector<SweepRow> made;
    // Named with its class, since a plain call would come back to this override without end. If
    // the model throws, nothing has been added to the cache.
    ModelRows::rows(missing, made);
    for (const SweepRow& row : made) rows_.emplace(row.frequency_mhz, row);
  }
  out.clear();
  for (const float frequency : frequencies_mhz) out.push_back(rows_.at(frequency));
}

bool CachedModelRows::tunable_at(float frequency_mhz) const {
  // A kept answer comes first, then a row already made, and the model is run only when neither
  // exists. A row with a fault counts as not tunable.
  if (const auto found = tunable_.find(frequency_mhz); found != tunable_.end())
    return found->second;
  if (const auto row = rows_.find(frequency_mhz); row != rows_.end())
    return row->second.fault.empty() && row->second.tunable;
  const bool tunable = ModelRows::tunable_at(frequency_mhz);
  tunable_.emplace(frequency_mhz, tunable);
  return tunable;
}

}  // namespace vortano
