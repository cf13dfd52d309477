// The power a current on a wire radiates into free space, from its far
// field integrated over the whole sphere.
#pragma once

#include <vector>

#include "physics/loop_geometry.h"

namespace vortano::physics {

// A short piece of the conductor: its middle, its direction (unit), its
// length and its current's amplitude (all in phase).
struct CurrentElement {
  Point middle;
  Point direction;
  double length_m = 0;
  double current_a = 0;
};

// η k² / (32 π²) ∮ |N⊥|² dΩ, N = Σ I t̂ Δs e^(j k r̂·r): the radiated power of
// amplitudes (peak) given.
double radiated_power_w(const std::vector<CurrentElement>& elements, double wavenumber);

}  // namespace vortano::physics
