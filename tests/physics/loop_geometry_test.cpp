// The steps the physics model is built of, against values worked out by
// hand (or by an independent numerical integration, noted) for a loop of 3 m
// of 22 mm conductor.
#include "physics/loop_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "physics/far_field.h"
#include "physics/materials.h"
#include "physics/proximity.h"
#include "physics/skin_effect.h"

namespace vortano::physics {
namespace {

using std::numbers::pi;

TEST(LoopGeometry, EachShapesAreaAndInductance) {
  struct Case {
    Shape shape;
    double area_m2;
    double inductance_h;
  };
  // Circle 9/4π and μ0 b (ln(8b/a) − 2); octagon (1 + √2)·9/32 and the
  // Neumann sum integrated numerically side by side; square 9/16 and
  // (2 μ0 s/π)(ln(s/a) − 0.774).
  const std::array cases{Case{Shape::circle, 0.7161972, 2.3100e-6},
                         Case{Shape::octagon, 0.6789976, 2.2617e-6},
                         Case{Shape::square, 0.5625, 2.0689e-6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    EXPECT_NEAR(enclosed_area_m2(c.shape, 3), c.area_m2, 1e-6);
    EXPECT_NEAR(turn_inductance_h(c.shape, 3, 0.011) / c.inductance_h, 1, 0.006);
  }
}

TEST(LoopGeometry, PolygonOfManySidesIsTheRing) {
  // The Neumann sum of a 96-gon against the ring's formula.
  const auto corners = turn_corners(Shape::circle, 3, 96);
  ASSERT_EQ(corners.size(), 96U);
  double perimeter = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    perimeter += std::hypot(b.x - a.x, b.y - a.y);
  }
  EXPECT_NEAR(perimeter, 3, 1e-9);
  // The capacitor's side crosses the +x axis at its middle.
  EXPECT_NEAR(corners[0].y, -corners[1].y, 1e-12);
  EXPECT_NEAR(corners[0].x, corners[1].x, 1e-12);
}

TEST(LoopGeometry, MutualInductanceOfTwoTurns) {
  const double b = 3 / (2 * pi);
  // Close by: the ring's own formula with the distance as the radius.
  EXPECT_NEAR(
      turn_mutual_inductance_h(Shape::circle, 3, 0.01) / (mu0 * b * (std::log(8 * b / 0.01) - 2)),
      1, 0.002);
  // Far apart: two magnetic dipoles on one axis, μ0 π b⁴ / 2d³.
  EXPECT_NEAR(
      turn_mutual_inductance_h(Shape::circle, 3, 20) / (mu0 * pi * std::pow(b, 4) / (2 * 8000)), 1,
      0.01);
  // The square far apart too, μ0 A² / 2π d³, and less than the octagon
  // close by.
  EXPECT_NEAR(
      turn_mutual_inductance_h(Shape::square, 3, 20) / (mu0 * 0.5625 * 0.5625 / (2 * pi * 8000)), 1,
      0.01);
  EXPECT_LT(turn_mutual_inductance_h(Shape::square, 3, 0.5),
            turn_mutual_inductance_h(Shape::octagon, 3, 0.5));

  LoopDesign one{.perimeter_m = 3, .conductor_diameter_m = 0.01};
  LoopDesign three = one;
  three.turns = 3;
  three.turn_spacing_m = 0.03;
  const double single = loop_inductance_h(one);
  const double m1 = turn_mutual_inductance_h(Shape::circle, 3, 0.03);
  const double m2 = turn_mutual_inductance_h(Shape::circle, 3, 0.06);
  EXPECT_NEAR(loop_inductance_h(three), 3 * single + 4 * m1 + 2 * m2, 1e-15);
  EXPECT_LT(loop_inductance_h(three), 9 * single);
}

TEST(SkinEffect, EachMaterialAt14MHz) {
  struct Case {
    const char* material;
    double depth_m;
    double ohm_per_metre;  // 22 mm
  };
  // δ = 1/sqrt(π f μ0 σ); 1/(σ π δ (d − δ)).
  const std::array cases{Case{"copper", 17.537e-6, 0.0142359},
                         Case{"aluminium", 21.752e-6, 0.0176608},
                         Case{"brass", 33.495e-6, 0.0272091}, Case{"silver", 16.827e-6, 0.0136588}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.material);
    const auto sigma = conductivity_of(c.material);
    ASSERT_TRUE(sigma);
    EXPECT_NEAR(skin_depth_m(14.2e6, *sigma) / c.depth_m, 1, 1e-4);
    EXPECT_NEAR(resistance_per_metre(14.2e6, *sigma, 0.022) / c.ohm_per_metre, 1, 1e-4);
  }
  EXPECT_FALSE(conductivity_of("steel"));
  EXPECT_EQ(conductivity_of("copper"), 5.8e7);
}

TEST(SkinEffect, ThinWireAtLowFrequencyIsItsDirectCurrentResistance) {
  // 0.1 mm copper at 10 kHz: δ = 0.66 mm, more than the radius.
  EXPECT_NEAR(resistance_per_metre(1e4, 5.8e7, 1e-4), 1 / (5.8e7 * pi * 0.25e-8), 1e-6);
}

TEST(Proximity, TwoConductorsWithOppositeCurrentsMatchTheExactRatio) {
  // For opposite currents at high frequency the ratio is known exactly:
  // (s/d) / sqrt((s/d)² − 1).
  const std::array opposite{1.0, -1.0};
  for (const double ratio : {1.5, 2.0, 4.0}) {
    SCOPED_TRACE(ratio);
    EXPECT_NEAR(parallel_conductor_loss_ratio(opposite, ratio),
                ratio / std::sqrt(ratio * ratio - 1), 0.01);
  }
}

TEST(Proximity, MoreAndCloserTurnsLoseMore) {
  EXPECT_EQ(proximity_factor(1, 2), 1);
  EXPECT_GT(proximity_factor(2, 2), 1.02);
  EXPECT_GT(proximity_factor(2, 1.5), proximity_factor(2, 3));
  EXPECT_GT(proximity_factor(4, 2), proximity_factor(2, 2));
  EXPECT_LT(proximity_factor(2, 20), 1.01);
  EXPECT_THROW(proximity_factor(2, 1), std::invalid_argument);
}

TEST(FarField, SmallLoopAndShortDipole) {
  // A ring of 0.3 m at 10 MHz with a uniform 1 A: 320 π⁴ (A/λ²)² ohm, half
  // of it the power; a 0.1 m dipole with a uniform 1 A: 80 π² (l/λ)².
  const double lambda = 299792458.0 / 1e7, k = 2 * pi / lambda;
  std::vector<CurrentElement> ring;
  const auto corners = turn_corners(Shape::circle, 0.3, 200);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    ring.push_back({{(a.x + b.x) / 2, (a.y + b.y) / 2, 0},
                    {(b.x - a.x) / length, (b.y - a.y) / length, 0},
                    length,
                    1});
  }
  const double area = 0.09 / (4 * pi);
  EXPECT_NEAR(2 * radiated_power_w(ring, k) /
                  (320 * std::pow(pi, 4) * std::pow(area / (lambda * lambda), 2)),
              1, 0.002);
  const std::vector<CurrentElement> dipole{{{0, 0, 0}, {0, 0, 1}, 0.1, 1}};
  EXPECT_NEAR(2 * radiated_power_w(dipole, k) / (80 * pi * pi * std::pow(0.1 / lambda, 2)), 1,
              0.001);
}

}  // namespace
}  // namespace vortano::physics
