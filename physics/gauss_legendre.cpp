#include "physics/gauss_legendre.h"

#include <cmath>
#include <numbers>

namespace vortano::physics {

// The roots of the Legendre polynomial by Newton's method from Tricomi's
// first guesses, mapped from [−1, 1] to [0, 1].
QuadratureRule gauss_legendre(int points) {
  QuadratureRule rule;
  for (int i = 1; i <= points; ++i) {
    double x = std::cos(std::numbers::pi * (i - 0.25) / (points + 0.5));
    double derivative = 1;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1, p1 = x;
      for (int k = 2; k <= points; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      derivative = points * (x * p1 - p0) / (x * x - 1);
      const double step = p1 / derivative;
      x -= step;
      if (std::abs(step) < 1e-15) break;
    }
    const double weight = 2 / ((1 - x * x) * derivative * derivative);
    rule.emplace_back((1 - x) / 2, weight / 2);
  }
  return rule;
}

}  // namespace vortano::physics
