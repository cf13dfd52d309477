// The NEC-2 engine's deck for one loop at one frequency, on standard
// output, for a test to run through nec2c by hand.
//
// usage: nec_deck_for SHAPE LENGTH_M CONDUCTOR_MM MHZ
//   SHAPE: circle, octagon or square
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "nec2/nec_deck.h"

int main(int argc, char* argv[]) {
  using vortano::physics::Shape;
  if (argc != 5) {
    std::fputs("usage: nec_deck_for SHAPE LENGTH_M CONDUCTOR_MM MHZ\n", stderr);
    return 2;
  }
  const std::string_view shape = argv[1];
  vortano::physics::LoopDesign design;
  design.shape = shape == "octagon"  ? Shape::octagon
                 : shape == "square" ? Shape::square
                                     : Shape::circle;
  design.perimeter_m = std::strtod(argv[2], nullptr);
  design.conductor_diameter_m = std::strtod(argv[3], nullptr) / 1000;
  design.frequency_hz = std::strtod(argv[4], nullptr) * 1e6;
  const std::vector<double> frequencies{design.frequency_hz};
  std::fputs(vortano::nec2::write_deck(design, frequencies).c_str(), stdout);
  return 0;
}
