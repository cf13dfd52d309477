/*
 * Cuts each conductor's surface into panels of unknown current density and solves one dense linear
 * system for the densities and the conductors' potentials together. Two turns make 2·32 + 2 = 66
 * unknowns, and the work grows with the cube of the turns. Only a ratio of losses comes out, so
 * lengths are in radii and the material's constants and μ0 are left out.
 */
#include "physics/proximity.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vortano::physics {

namespace {

// Points around each conductor's surface.
constexpr int points_per_conductor = 32;

// Gaussian elimination with partial pivoting: a square system, solved in
// place; `b` becomes the solution.
void solve(std::vector<std::vector<double>>& a, std::vector<double>& b) {
  const std::size_t n = b.size();
  for (std::size_t column = 0; column < n; ++column) {
    // The largest entry left in the column becomes the pivot, so that no factor exceeds 1 in size
    // and rounding errors stay small.
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row) {
      if (std::abs(a[row][column]) > std::abs(a[pivot][column])) pivot = row;
    }
    std::swap(a[column], a[pivot]);
    std::swap(b[column], b[pivot]);
    for (std::size_t row = column + 1; row < n; ++row) {
      const double factor = a[row][column] / a[column][column];
      for (std::size_t k = column; k < n; ++k) a[row][k] -= factor * a[column][k];
      b[row] -= factor * b[column];
    }
  }
  for (std::size_t row = n; row-- > 0;) {
    for (std::size_t k = row + 1; k < n; ++k) b[row] -= a[row][k] * b[k];
    b[row] /= a[row][row];
  }
}

}  // namespace

double parallel_conductor_loss_ratio(std::span<const double> currents,
                                     double spacing_over_diameter) {
  // Written as a negation so that NaN is refused too.
  if (!(spacing_over_diameter > 1)) throw std::invalid_argument("the conductors touch");
  using std::numbers::pi;
  const std::size_t conductors = currents.size();
  const std::size_t m = points_per_conductor;
  // In units of the radius: conductor n's centre at (2 n s/d, 0).
  const double panel = 2 * pi / m;
  const auto point = [&](std::size_t n, std::size_t k) {
    const double angle = panel * (static_cast<double>(k) + 0.5);
    return std::pair{2 * spacing_over_diameter * static_cast<double>(n) + std::cos(angle),
                     std::sin(angle)};
  };
  // Unknowns: the surface current density at every point, then the vector
  // potential of each conductor.
  const std::size_t unknowns = conductors * m + conductors;
  std::vector<std::vector<double>> a(unknowns, std::vector<double>(unknowns, 0));
  std::vector<double> b(unknowns, 0);
  for (std::size_t n = 0; n < conductors; ++n) {
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t row = n * m + k;
      const auto [x, y] = point(n, k);
      for (std::size_t n2 = 0; n2 < conductors; ++n2) {
        for (std::size_t k2 = 0; k2 < m; ++k2) {
          const std::size_t column = n2 * m + k2;
          // The distance is 0 here, and the point formula below would take log(0).
          if (column == row) {
            // A panel's own logarithmic potential, integrated over its width.
            a[row][column] = -panel * (std::log(panel / 2) - 1);
          } else {
            const auto [x2, y2] = point(n2, k2);
            a[row][column] = -panel * std::log(std::hypot(x - x2, y - y2));
          }
        }
      }
      // The unknown potential is moved to the left side, which leaves this row's b at 0.
      a[row][conductors * m + n] = -1;
    }
    // Each conductor carries its own current.
    const std::size_t row = conductors * m + n;
    // At radius 1 a panel's angle is also its arc length, so density times panel sums to the
    // current.
    for (std::size_t k = 0; k < m; ++k) a[row][n * m + k] = panel;
    b[row] = currents[n];
  }
  solve(a, b);
  double loss = 0, alone = 0;
  for (std::size_t n = 0; n < conductors; ++n) {
    for (std::size_t k = 0; k < m; ++k) loss += b[n * m + k] * b[n * m + k] * panel;
    alone += currents[n] * currents[n] / (2 * pi);
  }
  return loss / alone;
}

double proximity_factor(int turns, double spacing_over_diameter) {
  // A single turn's spacing may be left at 0, which the check for touching conductors would
  // reject.
  if (turns < 2) return 1;
  const std::vector<double> same(static_cast<std::size_t>(turns), 1.0);
  return parallel_conductor_loss_ratio(same, spacing_over_diameter);
}

}  // namespace vortano::physics
