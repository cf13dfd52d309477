// What NEC-2 prints for each frequency of a deck, read strictly: the feed's
// impedance and current, the power budget and the far field's average gain.
#pragma once

#include <complex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vortano::nec2 {

struct FeedSolution {
  double frequency_hz = 0;
  std::complex<double> impedance_ohm;
  double current_a = 0;  // the source's current, peak
  double input_power_w = 0;
  double radiated_power_w = 0;  // from the far field
  double structure_loss_w = 0;
};

// Output that does not hold a whole, finite solution for each frequency
// asked, in order.
class UnreadableOutput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// With `far_field`, each frequency's average gain too.
std::vector<FeedSolution> read_output(std::string_view text, std::size_t frequencies,
                                      bool far_field = true);

}  // namespace vortano::nec2
