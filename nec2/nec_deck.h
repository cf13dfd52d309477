// The loop as a NEC-2 input deck: straight wires along the conductor's path,
// the source where the capacitor sits, the conductor's conductivity as a
// load on every segment, free space, and one run per frequency.
#pragma once

#include <span>
#include <string>

#include "physics/loop_design.h"

namespace vortano::nec2 {

// How the conductor is cut into segments. A segment at least 8 radii long
// keeps NEC-2's thin-wire kernel within 1 %; where the loop is too short for
// that the extended kernel is used, which holds down to 2 radii. No segment
// is longer than a twentieth of the shortest wavelength.
struct Segmentation {
  int segments_per_side = 0;  // odd, so that one segment sits at a side's middle
  int circle_sides = 0;       // a circle as a polygon of that many straight wires
  bool extended_kernel = false;
};

Segmentation segmentation_for(const physics::LoopDesign& design, double highest_frequency_hz);

// The deck; a design it cannot model (no conductor, more than one turn, a
// conductor too thick for its length even for the extended kernel) throws
// std::invalid_argument with a one-line reason.
// With `far_field`, each frequency's radiated power from the far field.
std::string write_deck(const physics::LoopDesign& design, std::span<const double> frequencies_hz,
                       bool far_field = true);

}  // namespace vortano::nec2
