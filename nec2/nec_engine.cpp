/*
 * Works out loop figures by running an external NEC-2 program once per design. Each design's
 * frequencies are chosen first, its deck goes to the program's standard input, and the text that
 * comes back is parsed into one solution per frequency. Worker threads share out the designs while
 * the calling thread waits and reports progress. Solutions keep the order of their frequencies,
 * because the figures are picked out of them by position. A refused deck, a failed run or
 * unreadable output is raised as a ModelError.
 */
#include "nec2/nec_engine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <thread>

#include "nec2/nec_deck.h"
#include "physics/loop_circuit.h"

namespace vortano::nec2 {

namespace {

constexpr double speed_of_light = 299792458.0;
constexpr double low_frequency_wavelengths = 0.02;
// The reactance's slope from a central difference over ±0.5 %.
constexpr double slope_step = 0.005;

// Leading blanks and newlines go first, so the result is empty only when the text holds nothing
// else; solve then falls back on last_words.
std::string first_line(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  return std::string(text.substr(0, text.find('\n')));
}

// nec2c writes its complaint into its output file, the last lines.
std::string last_words(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const auto at = text.rfind('\n');
  std::string line(at == std::string_view::npos ? text : text.substr(at + 1));
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

}  // namespace

// hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
Nec2Engine::Nec2Engine(platform::ProcessRunner* runner, std::string program, unsigned jobs)
    : runner_(runner),
      program_(std::move(program)),
      jobs_(jobs != 0 ? jobs : std::max(1u, std::thread::hardware_concurrency())) {}

void Nec2Engine::on_progress(std::function<void(std::size_t, std::size_t)> progress) {
  progress_ = std::move(progress);
}

std::vector<FeedSolution> Nec2Engine::solve(const physics::LoopDesign& design,
                                            std::span<const double> frequencies_hz,
                                            bool far_field) {
  if (runner_ == nullptr)
    throw physics::ModelError("the NEC-2 engine is not available on this system");
  std::string deck;
  try {
    deck = write_deck(design, frequencies_hz, far_field);
  } catch (const std::invalid_argument& e) {
    throw physics::ModelError(std::string("NEC-2: ") + e.what());
  }
  // Deck and output through the standard streams: no file to remove,
  // whatever ends the run.
  const auto outcome = runner_->run(program_, {"-i/dev/stdin", "-o/dev/stdout"}, deck);
  using End = platform::ProcessOutcome::End;
  // The meaning of status depends on end: an errno value here, a signal number for signalled,
  // otherwise the exit status.
  if (outcome.end == End::not_started) {
    if (outcome.status == ENOENT) {
      throw physics::ModelError(program_ + " not found: install it (Debian: apt install nec2c)");
    }
    throw physics::ModelError(program_ + " could not be started: " + std::strerror(outcome.status));
  }
  if (outcome.end == End::signalled) {
    throw physics::ModelError(program_ + " ended by signal " + std::to_string(outcome.status));
  }
  if (outcome.status != 0) {
    std::string why = first_line(outcome.errors);
    if (why.empty()) why = last_words(outcome.output);
    throw physics::ModelError(program_ + " refused the deck (status " +
                              std::to_string(outcome.status) + "): " + why);
  }
  try {
    auto solutions = read_output(outcome.output, frequencies_hz.size(), far_field);
    // Without a far field no gain is printed and read_output leaves the radiated power at 0, so it
    // is taken from the power budget here.
    if (!far_field) {
      for (auto& s : solutions) s.radiated_power_w = s.input_power_w - s.structure_loss_w;
    }
    return solutions;
  } catch (const UnreadableOutput& e) {
    throw physics::ModelError(program_ + " output unreadable: " + e.what());
  }
}

// Designs and frequencies_hz are matched by index, so the second needs at least as many entries as
// the first. With no designs, no worker starts and the result is empty.
std::vector<std::vector<FeedSolution>> Nec2Engine::solve_all(
    std::span<const physics::LoopDesign> designs,
    std::span<const std::vector<double>> frequencies_hz, bool far_field) {
  const std::size_t total = designs.size();
  std::vector<std::vector<FeedSolution>> solutions(total);
  std::vector<std::exception_ptr> failures(total);
  // Workers claim indices in rising order, and each writes only to the slots of the index it
  // claimed, so solutions and failures need no lock.
  std::atomic<std::size_t> next{0};
  const auto count = std::min<std::size_t>(jobs_, total);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t done = 0, running = count;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < total;) {
      try {
        solutions[i] = solve(designs[i], frequencies_hz[i], far_field);
      } catch (...) {
        failures[i] = std::current_exception();
        // Runs already claimed still finish. Every lower index was claimed earlier, so the first
        // failure in design order is always among those recorded.
        next = total;  // no more runs once one has failed
      }
      const std::lock_guard lock(mutex);
      ++done;
      changed.notify_one();
    }
    const std::lock_guard lock(mutex);
    --running;
    changed.notify_one();
  };
  // Declared after the state the workers refer to, so that if progress_ throws, they are joined
  // before that state is destroyed.
  std::vector<std::jthread> workers;
  for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
  {
    std::unique_lock lock(mutex);
    for (std::size_t told = 0;;) {
      // Runs that finish close together may be reported in one call. The loop ends only when no
      // worker is running and the last count has been told.
      changed.wait(lock, [&] { return done != told || running == 0; });
      if (done == told) break;
      told = done;
      if (progress_) {
        // Unlocked during the callback, so that a slow one does not hold up workers recording
        // their runs.
        lock.unlock();
        progress_(told, total);
        lock.lock();
      }
    }
  }
  workers.clear();
  for (auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  return solutions;
}

// figures_from_solutions relies on this order. One turn of 3 m at 14 MHz gives about 2.0, 13.93,
// 14 and 14.07 MHz.
std::vector<double> frequencies_for_figures(const physics::LoopDesign& d) {
  const double low = low_frequency_wavelengths * speed_of_light / (d.turns * d.perimeter_m);
  const double f = d.frequency_hz;
  return {low, f * (1 - slope_step), f, f * (1 + slope_step)};
}

// Needs the four solutions in the order of frequencies_for_figures: s[0] low, s[1] below, s[2] at
// and s[3] above the design's frequency.
physics::LoopFigures figures_from_solutions(const physics::LoopDesign& d,
                                            std::span<const FeedSolution> s) {
  const auto& low = s[0];
  const auto& at = s[2];
  physics::TerminalFigures t;
  // Power = ½ R |I|²: each resistance from its share of the power.
  const double half_current_squared = at.current_a * at.current_a / 2;
  t.radiation_resistance_ohm = at.radiated_power_w / half_current_squared;
  t.loss_resistance_ohm = at.structure_loss_w / half_current_squared;
  t.reactance_ohm = at.impedance_ohm.imag();
  // f·ΔX/Δf, in ohms: 99.5 and 100.5 ohm at 13.93 and 14.07 MHz give 14 · 1 / 0.14 = 100.
  t.reactance_slope_ohm = at.frequency_hz *
                          (s[3].impedance_ohm.imag() - s[1].impedance_ohm.imag()) /
                          (s[3].frequency_hz - s[1].frequency_hz);
  // Taken at the low frequency, where the loop is so short in wavelengths that its distributed
  // capacitance hardly raises the reactance.
  t.inductance_h = low.impedance_ohm.imag() / (2 * std::numbers::pi * low.frequency_hz);
  return physics::tuned_loop_figures(d, t);
}

std::vector<physics::LoopFigures> Nec2Engine::figures(
    std::span<const physics::LoopDesign> designs) {
  std::vector<std::vector<double>> frequencies;
  for (const auto& design : designs) frequencies.push_back(frequencies_for_figures(design));
  const auto solutions = solve_all(designs, frequencies);
  std::vector<physics::LoopFigures> rows;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    rows.push_back(figures_from_solutions(designs[i], solutions[i]));
  }
  return rows;
}

}  // namespace vortano::nec2
