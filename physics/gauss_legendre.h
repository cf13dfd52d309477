// Gauss–Legendre quadrature on [0, 1]: nodes and weights.
#pragma once

#include <utility>
#include <vector>

namespace vortano::physics {

using QuadratureRule = std::vector<std::pair<double, double>>;

QuadratureRule gauss_legendre(int points);

}  // namespace vortano::physics
