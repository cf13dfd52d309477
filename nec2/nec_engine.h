// NEC-2 as a model of the loop: each design written as a deck, run through
// nec2c by the host's process service, several side by side, and the
// figures worked out from the feed's impedance and the power budget as the
// physics model works out its own (physics/loop_circuit.h).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "nec2/nec_output.h"
#include "physics/loop_model.h"
#include "platform/process_runner.h"

namespace vortano::nec2 {

class Nec2Engine final : public physics::LoopModel {
 public:
  // With no runner (a host that starts no programs) every run fails with
  // "not available". `jobs` 0: one run per processor.
  explicit Nec2Engine(platform::ProcessRunner* runner, std::string program = "nec2c",
                      unsigned jobs = 0);

  // Called from the calling thread as runs finish: how many, of how many.
  void on_progress(std::function<void(std::size_t done, std::size_t total)> progress);

  // Throws physics::ModelError, one line, for the first design (in order)
  // that fails: no rows at all then.
  std::vector<physics::LoopFigures> figures(std::span<const physics::LoopDesign> designs) override;

  // One design at the frequencies given, all in one run of nec2c; without
  // `far_field` the radiated power is the input's less the loss.
  std::vector<FeedSolution> solve(const physics::LoopDesign& design,
                                  std::span<const double> frequencies_hz, bool far_field = true);

  // Several designs, each at its frequencies, side by side.
  std::vector<std::vector<FeedSolution>> solve_all(
      std::span<const physics::LoopDesign> designs,
      std::span<const std::vector<double>> frequencies_hz, bool far_field = true);

 private:
  platform::ProcessRunner* runner_;
  std::string program_;
  unsigned jobs_;
  std::function<void(std::size_t, std::size_t)> progress_;
};

// The frequencies whose solutions give a design's figures: low (a fiftieth
// of a wavelength), and just below, at and just above its own.
std::vector<double> frequencies_for_figures(const physics::LoopDesign& design);

// The figures from those solutions.
physics::LoopFigures figures_from_solutions(const physics::LoopDesign& design,
                                            std::span<const FeedSolution> solutions);

}  // namespace vortano::nec2
