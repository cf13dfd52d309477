// The proximity effect between the turns of a winding: each turn's current
// crowds away from its neighbours' and the loss rises. Computed by Smith's
// method for parallel conductors at high frequency (J. Appl. Phys. 43,
// 1972), the one his published tables of the loss ratio come from: the
// surface current of each conductor is found such that the magnetic vector
// potential is constant on its surface, for the currents given, and the loss
// compared with that of the same currents spread evenly.
#pragma once

#include <span>

namespace vortano::physics {

// N conductors side by side in a row, their centres `spacing_over_diameter`
// diameters apart (more than 1: they do not touch), carrying the currents
// given (in phase, any sign): their loss over that of N conductors alone.
double parallel_conductor_loss_ratio(std::span<const double> currents,
                                     double spacing_over_diameter);

// The turns of a loop, each carrying the same current: 1 for one turn.
double proximity_factor(int turns, double spacing_over_diameter);

}  // namespace vortano::physics
