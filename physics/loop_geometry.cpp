#include "physics/loop_geometry.h"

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

// Two filaments meeting at a point, lengths l and m, their far ends n
// apart, the currents' directions at an angle whose cosine is given.
double meeting_mutual_h(double l, double m, double n, double cosine) {
  return mu0 / (2 * pi) * cosine * (l * std::atanh(m / (l + n)) + m * std::atanh(l / (m + n)));
}

// Neumann's double integral for two straight filaments that do not touch.
double neumann_mutual_h(const Point& a0, const Point& a1, const Point& b0, const Point& b1) {
  const auto& rule = gauss_legendre_16();
  const Point da{a1.x - a0.x, a1.y - a0.y, a1.z - a0.z};
  const Point db{b1.x - b0.x, b1.y - b0.y, b1.z - b0.z};
  const double dot = da.x * db.x + da.y * db.y + da.z * db.z;
  double sum = 0;
  for (const auto& [u, wu] : rule) {
    const Point p{a0.x + da.x * u, a0.y + da.y * u, a0.z + da.z * u};
    for (const auto& [v, wv] : rule) {
      const Point q{b0.x + db.x * v, b0.y + db.y * v, b0.z + db.z * v};
      sum += wu * wv / distance(p, q);
    }
  }
  return mu0 / (4 * pi) * dot * sum;
}

double polygon_inductance_h(const std::vector<Point>& corners, double wire_radius_m) {
  const auto sides = corners.size();
  const auto corner = [&](std::size_t i) { return corners[i % sides]; };
  double total = 0;
  for (std::size_t i = 0; i < sides; ++i) {
    const Point a0 = corner(i), a1 = corner(i + 1);
    const double l = distance(a0, a1);
    total += parallel_mutual_h(l, wire_radius_m);
    for (std::size_t j = 0; j < sides; ++j) {
      if (j == i) continue;
      const Point b0 = corner(j), b1 = corner(j + 1);
      const double m = distance(b0, b1);
      const bool before = (j + 1) % sides == i, after = (i + 1) % sides == j;
      if (before || after) {
        // The currents run on from one side into the next.
        const Point& far_a = after ? a0 : a1;
        const Point& far_b = after ? b1 : b0;
        const double cosine = ((a1.x - a0.x) * (b1.x - b0.x) + (a1.y - a0.y) * (b1.y - b0.y) +
                               (a1.z - a0.z) * (b1.z - b0.z)) /
                              (l * m);
        total += meeting_mutual_h(l, m, distance(far_a, far_b), cosine);
      } else {
        total += neumann_mutual_h(a0, a1, b0, b1);
      }
    }
  }
  return total;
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
  return polygon_inductance_h(turn_corners(shape, perimeter_m, 0), wire_radius_m);
}

double loop_inductance_h(const LoopDesign& design) {
  const double radius = design.conductor_diameter_m / 2;
  const double own = turn_inductance_h(design.shape, design.perimeter_m, radius);
  double total = design.turns * own;
  for (int i = 0; i < design.turns; ++i) {
    for (int j = 0; j < design.turns; ++j) {
      if (i == j) continue;
      total += turn_inductance_h(design.shape, design.perimeter_m,
                                 std::abs(i - j) * design.turn_spacing_m);
    }
  }
  return total;
}

}  // namespace vortano::physics
