// The NEC-2 engine's rows, where the build has the engine.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "nec2/nec_engine.h"
#include "program/model_rows.h"

namespace vortano {

namespace {

// Progress is shown once the runs have taken this long.
constexpr auto quiet_time = std::chrono::seconds(1);

// "vortano: NEC-2 runs 12 of 40", written over itself on a terminal's
// standard error, and cleared when the runs end.
class ProgressLine {
 public:
  ProgressLine() : start_(std::chrono::steady_clock::now()), shown_(::isatty(2) == 1) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { clear(); }

  void show(std::size_t done, std::size_t total) {
    if (!shown_ || std::chrono::steady_clock::now() - start_ < quiet_time) return;
    std::string line = "\rvortano: NEC-2 runs ";
    line += std::to_string(done);
    line += " of ";
    line += std::to_string(total);
    width_ = line.size() - 1;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }

  void clear() {
    if (width_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(stderr);
    width_ = 0;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  bool shown_;
  std::size_t width_ = 0;
};

class Nec2Rows final : public CachedModelRows {
 public:
  Nec2Rows(const SweepLoop& loop, const SweepModel& model)
      : CachedModelRows(loop, model),
        runner_(platform::open_process_runner()),
        engine_(runner_.get(), "nec2c") {}

 protected:
  std::vector<physics::LoopFigures> figures_of(
      std::span<const physics::LoopDesign> designs) const override {
    if (designs.empty()) return {};
    ProgressLine progress;
    engine_.on_progress([&](std::size_t done, std::size_t total) { progress.show(done, total); });
    return engine_.figures(designs);
  }

  // The reactance alone, one frequency without the far field: the search
  // for where the loop stops being tunable runs nec2c many times.
  bool design_tunable(const physics::LoopDesign& design) const override {
    const double frequency = design.frequency_hz;
    return engine_.solve(design, {&frequency, 1}, false).front().impedance_ohm.imag() > 0;
  }

 private:
  std::unique_ptr<platform::ProcessRunner> runner_;
  mutable nec2::Nec2Engine engine_;
};

}  // namespace

std::unique_ptr<SweepRowSource> open_nec2_rows(const SweepLoop& loop, const SweepModel& model) {
  return std::make_unique<Nec2Rows>(loop, model);
}

}  // namespace vortano
