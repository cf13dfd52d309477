/*
 * Reads the program's printed output line by line, gathering one frequency's values at a time and
 * adding them to the result once they are complete. A bit for each part found tells a whole
 * solution from a partial one, so missing or cut-off output raises UnreadableOutput instead of
 * leaving zeros in the figures. The last part expected is the average gain, or the structure loss
 * when no far field was asked for.
 */
#include "nec2/nec_output.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace vortano::nec2 {

namespace {

// All or nothing: one token that is not wholly a finite number empties the result, so the callers'
// checks on the count reject the line.
std::vector<double> numbers_in(std::string_view line) {
  std::vector<double> numbers;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ') ++end;
    if (end == i) break;
    double value = 0;
    const auto [rest, failed] = std::from_chars(line.data() + i, line.data() + end, value);
    if (failed != std::errc{} || rest != line.data() + end || !std::isfinite(value)) return {};
    numbers.push_back(value);
    i = end;
  }
  return numbers;
}

// The number after "label", alone on the rest of its line but for a unit.
std::optional<double> value_after(std::string_view line, std::string_view label) {
  const auto at = line.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + label.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // Cuts at the first blank, which drops a unit: "1.4E+01 MHZ" leaves "1.4E+01".
  const auto end = rest.find(' ');
  const auto numbers = numbers_in(rest.substr(0, end));
  if (numbers.size() != 1) throw UnreadableOutput("no number after " + std::string(label));
  return numbers.front();
}

}  // namespace

std::vector<FeedSolution> read_output(std::string_view text, std::size_t frequencies,
                                      bool far_field) {
  std::vector<FeedSolution> solutions;
  FeedSolution current;
  int found = 0;  // the parts of `current` read so far, one bit each
  enum { frequency = 1, feed = 2, input = 4, loss = 8, gain = 16, whole = 31 };
  int lines_to_feed = -1;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
      lines_to_feed = 3;  // two heading lines, then the source's
      continue;
    }
    // Counts down from 3 on the lines after the heading and reaches 0 on the third; -1 means no
    // source line is awaited.
    if (lines_to_feed > 0 && --lines_to_feed == 0) {
      const auto n = numbers_in(line);
      if (n.size() != 11) throw UnreadableOutput("the source's line has not its eleven figures");
      // Columns 4 and 5 hold the current's real and imaginary parts, 6 and 7 the impedance's; only
      // the current's magnitude is kept.
      current.current_a = std::abs(std::complex<double>(n[4], n[5]));
      current.impedance_ohm = {n[6], n[7]};
      found |= feed;
      lines_to_feed = -1;
    }
    if (auto mhz = value_after(line, "FREQUENCY :")) {
      // A finished solution resets found to 0, so any bit still set belongs to an earlier
      // frequency that never got its last part.
      if (found != 0) throw UnreadableOutput("a frequency's solution is incomplete");
      current.frequency_hz = *mhz * 1e6;
      found |= frequency;
    }
    if (auto w = value_after(line, "INPUT POWER   =")) current.input_power_w = *w, found |= input;
    if (auto w = value_after(line, "STRUCTURE LOSS=")) {
      current.structure_loss_w = *w;
      found |= loss;
      if (!far_field) {
        // The other four bits, 1 + 2 + 4 + 8 = 15, must all be set, since the loss is the last
        // part here.
        if (found != (whole & ~gain))
          throw UnreadableOutput("a frequency's solution is incomplete");
        solutions.push_back(current);
        current = {};
        found = 0;
      }
    }
    if (auto g = value_after(line, "AVERAGE POWER GAIN:")) {
      found |= gain;
      if (found != whole) throw UnreadableOutput("a frequency's solution is incomplete");
      // The gain is over the input power: the power that left as radiation.
      current.radiated_power_w = *g * current.input_power_w;
      solutions.push_back(current);
      current = {};
      found = 0;
    }
  }
  // Catches output that stops inside a solution as well as a wrong number of whole ones.
  if (found != 0 || solutions.size() != frequencies) {
    throw UnreadableOutput(std::to_string(solutions.size()) + " of " + std::to_string(frequencies) +
                           " frequencies solved");
  }
  return solutions;
}

}  // namespace vortano::nec2
