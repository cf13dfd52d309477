// The rows of a sweep from the model it asks for: the screen's formulas
// (the calculator's SweepCalculator, digit for digit), or a model of the
// loop beside them (the physics model, NEC-2), its figures made into the
// same rows, so that the writers and the plan do not know which made them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "calculator/loop_sweep.h"
#include "physics/loop_design.h"
#include "program/sweep_options.h"

namespace vortano {

// Throws physics::ModelError where the model cannot run on this host.
std::unique_ptr<SweepRowSource> open_sweep_rows(const SweepRequest& request);

// A model's figures as rows: resistances in ohms, the voltage and current
// the circuit's. A design the model refuses (no frequency, say) is that
// row's fault; a model that fails (NEC-2 not found) throws
// physics::ModelError, and there are no rows.
class ModelRows : public SweepRowSource {
 public:
  ModelRows(const SweepLoop& loop, const SweepModel& model);

  void rows(std::span<const float> frequencies_mhz, std::vector<SweepRow>& out) const override;
  bool tunable_at(float frequency_mhz) const override;

  // The loop at a frequency, in SI units.
  physics::LoopDesign design_at(float frequency_mhz) const;

 protected:
  // The figures of designs the model takes (each passed the physics
  // model's own check), in order.
  virtual std::vector<physics::LoopFigures> figures_of(
      std::span<const physics::LoopDesign> designs) const = 0;
  // Whether a design that passed the check can be tuned.
  virtual bool design_tunable(const physics::LoopDesign& design) const;

 private:
  SweepRow faulted(float frequency_mhz, const std::string& message) const;

  physics::LoopDesign loop_;
  // The faults' messages, which the rows' views point into.
  mutable std::set<std::string> messages_;
};

// Each of the engine's rows and answers kept: the text table asks for the
// rows twice, and each is a run of a program.
class CachedModelRows : public ModelRows {
 public:
  using ModelRows::ModelRows;

  void rows(std::span<const float> frequencies_mhz, std::vector<SweepRow>& out) const override;
  bool tunable_at(float frequency_mhz) const override;

 private:
  mutable std::map<float, SweepRow> rows_;
  mutable std::map<float, bool> tunable_;
};

// NEC-2 (nec2c) as the rows' model; not available where the host starts
// no programs.
std::unique_ptr<SweepRowSource> open_nec2_rows(const SweepLoop& loop, const SweepModel& model);

}  // namespace vortano
