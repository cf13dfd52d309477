#include "physics/loop_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/gauss_legendre.h"
#include "physics/skin_effect.h"

namespace vortano::physics {

namespace {

using std::numbers::pi;

double distance(const Point& a, const Point& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Two parallel filaments of length l side by side at distance d, and a
// tube's own inductance at high frequency with d its radius (Grover).
double parallel_mutual_h(double l, double d) {
  const double ratio = d / l;
  return mu0 * l / (2 * pi) * (std::asinh(1 / ratio) - std::sqrt(1 + ratio * ratio) + ratio);
}

// Pieces of [0, 1] that shrink geometrically towards `end` (0 or 1) down
// to `finest`: the near-singular part of the integrand where two sides
// pass close by each other at a corner.
std::vector<double> graded_breaks(double finest, bool towards_one) {
  std::vector<double> breaks{0};
  for (double width = finest; width < 1; width *= 2) breaks.push_back(width);
  breaks.push_back(1);
  if (towards_one) {
    for (double& b : breaks) b = 1 - b;
    std::reverse(breaks.begin(), breaks.end());
  }
  return breaks;
}

// Neumann's double integral (μ0/4π) ∫∫ dl·dl' / R for two straight
// filaments, each cut at the breaks given, an 8-point rule on each piece.
double neumann_mutual_h(const Point& a0, const Point& a1, const std::vector<double>& a_breaks,
                        const Point& b0, const Point& b1, const std::vector<double>& b_breaks) {
  static const QuadratureRule rule = gauss_legendre(8);
  const Point da{a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
  const Point db{b1.x - b0.x, b1.y - b0.y, b1.z - b0.z};
  const double dot = da.x * db.x + da.y * db.y + da.z * db.z;
  double sum = 0;
  for (std::size_t i = 0; i + 1 < a_breaks.size(); ++i) {
    const double ua = a_breaks[i], wa = a_breaks[i + 1] - a_breaks[i];
    for (const auto& [u, weight_u] : rule) {
      const double t = ua + wa * u;
      const Point p{a0.x + da.x * t, a0.y + da.y * t, a0.z + da.z * t};
      for (std::size_t j = 0; j + 1 < b_breaks.size(); ++j) {
        const double vb = b_breaks[j], wb = b_breaks[j + 1] - b_breaks[j];
        for (const auto& [v, weight_v] : rule) {
          const double r = vb + wb * v;
          const Point q{b0.x + db.x * r, b0.y + db.y * r, b0.z + db.z * r};
          sum += wa * weight_u * wb * weight_v / distance(p, q);
        }
      }
    }
  }
  return mu0 / (4 * pi) * dot * sum;
}

// Neumann's formula between a polygon and its copy `offset` above it, the
// same sides' pairs in closed form. With the offset the conductor's radius
// it is the polygon's own inductance (its centre line against its
// surface); with the spacing of two turns, their mutual inductance.
double polygon_mutual_h(const std::vector<Point>& corners, double offset) {
  const auto sides = corners.size();
  const auto corner = [&](std::size_t i, double z) {
    Point p = corners[i % sides];
    p.z = z;
    return p;
  };
  const double side = distance(corners[0], corners[1]);
  const std::vector<double> even{0, 0.25, 0.5, 0.75, 1};
  const std::vector<double> to_start = graded_breaks(offset / side, false);
  const std::vector<double> to_end = graded_breaks(offset / side, true);
  double total = 0;
  for (std::size_t i = 0; i < sides; ++i) {
    const Point a0 = corner(i, 0), a1 = corner(i + 1, 0);
    for (std::size_t j = 0; j < sides; ++j) {
      const Point b0 = corner(j, offset), b1 = corner(j + 1, offset);
      if (i == j) {
        total += parallel_mutual_h(side, offset);
      } else if ((i + 1) % sides == j) {
        total += neumann_mutual_h(a0, a1, to_end, b0, b1, to_start);
      } else if ((j + 1) % sides == i) {
        total += neumann_mutual_h(a0, a1, to_start, b0, b1, to_end);
      } else {
        total += neumann_mutual_h(a0, a1, even, b0, b1, even);
      }
    }
  }
  return total;
}

// Maxwell's formula for two coaxial rings of radius b a distance d apart:
// μ0 b ((2/k − k) K(k) − (2/k) E(k)), k² = 4b² / (4b² + d²), the complete
// elliptic integrals by the arithmetic-geometric mean.
double ring_mutual_h(double b, double d) {
  const double k = std::sqrt(4 * b * b / (4 * b * b + d * d));
  double x = 1, y = std::sqrt(1 - k * k), c = k, power = 0.5, sum = power * c * c;
  for (int i = 0; i < 40 && std::abs(x - y) > 1e-16 * x; ++i) {
    c = (x - y) / 2;
    const double mean = (x + y) / 2;
    y = std::sqrt(x * y);
    x = mean;
    power *= 2;
    sum += power * c * c;
  }
  const double big_k = pi / (2 * x), big_e = big_k * (1 - sum);
  return mu0 * b * ((2 / k - k) * big_k - 2 / k * big_e);
}

}  // namespace

double enclosed_area_m2(Shape shape, double perimeter_m) {
  const double p2 = perimeter_m * perimeter_m;
  switch (shape) {
    case Shape::octagon:
      return (1 + std::numbers::sqrt2) * p2 / 32;
    case Shape::square:
      return p2 / 16;
    case Shape::circle:
      break;
  }
  return p2 / (4 * pi);
}

int side_count(Shape shape) {
  switch (shape) {
    case Shape::octagon:
      return 8;
    case Shape::square:
      return 4;
    case Shape::circle:
      break;
  }
  return 0;
}

std::vector<Point> turn_corners(Shape shape, double perimeter_m, int circle_sides) {
  const int sides = shape == Shape::circle ? circle_sides : side_count(shape);
  const double step = 2 * pi / sides;
  const double circumradius = perimeter_m / (2 * sides * std::sin(pi / sides));
  std::vector<Point> corners;
  for (int i = 0; i < sides; ++i) {
    const double angle = (i - 0.5) * step;
    corners.push_back({circumradius * std::cos(angle), circumradius * std::sin(angle), 0});
  }
  return corners;
}

double turn_inductance_h(Shape shape, double perimeter_m, double wire_radius_m) {
  if (shape == Shape::circle) {
    const double b = perimeter_m / (2 * pi);
    return mu0 * b * (std::log(8 * b / wire_radius_m) - 2);
  }
  return polygon_mutual_h(turn_corners(shape, perimeter_m, 0), wire_radius_m);
}

double turn_mutual_inductance_h(Shape shape, double perimeter_m, double distance_m) {
  if (shape == Shape::circle) return ring_mutual_h(perimeter_m / (2 * pi), distance_m);
  return polygon_mutual_h(turn_corners(shape, perimeter_m, 0), distance_m);
}

double loop_inductance_h(const LoopDesign& design) {
  const double radius = design.conductor_diameter_m / 2;
  double total = design.turns * turn_inductance_h(design.shape, design.perimeter_m, radius);
  for (int i = 0; i < design.turns; ++i) {
    for (int j = 0; j < design.turns; ++j) {
      if (i == j) continue;
      total += turn_mutual_inductance_h(design.shape, design.perimeter_m,
                                        std::abs(i - j) * design.turn_spacing_m);
    }
  }
  return total;
}

}  // namespace vortano::physics
