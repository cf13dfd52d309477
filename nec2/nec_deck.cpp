#include "nec2/nec_deck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "physics/loop_geometry.h"

namespace vortano::nec2 {

namespace {

using physics::Point;

constexpr double speed_of_light = 299792458.0;
constexpr double thin_wire_radii = 8;
constexpr double extended_kernel_radii = 2;
constexpr int most_circle_sides = 72;
constexpr int fewest_circle_sides = 24;
// Fewer sides than that would no longer be a circle's area.
constexpr int least_circle_sides = 12;
constexpr int fewest_segments_per_side = 5;
constexpr int most_segments_per_side = 41;

int largest_odd_at_most(double value) {
  const int n = static_cast<int>(std::floor(value));
  return n % 2 == 1 ? n : n - 1;
}

// Nine significant digits: the geometry to well within a micrometre.
std::string number(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.9g", value);
  return text.data();
}

std::string wire_card(int tag, int segments, const Point& a, const Point& b, double radius) {
  std::string card = "GW ";
  card.append(std::to_string(tag)).append(" ").append(std::to_string(segments));
  for (const double value : {a.x, a.y, a.z, b.x, b.y, b.z, radius}) {
    card.append(" ").append(number(value));
  }
  return card.append("\n");
}

}  // namespace

Segmentation segmentation_for(const physics::LoopDesign& design, double highest_frequency_hz) {
  const double radius = design.conductor_diameter_m / 2;
  const double longest_segment = speed_of_light / highest_frequency_hz / 20;
  const bool circle = design.shape == physics::Shape::circle;
  // A circle's sides are its segments; a polygon's are cut into an odd count.
  const int sides = circle ? 1 : physics::side_count(design.shape);
  const double side = design.perimeter_m / sides;
  const auto count = [&](double value) {
    return circle ? static_cast<int>(value) : largest_odd_at_most(value);
  };
  const int thin = count(side / (thin_wire_radii * radius));
  const int extended = count(side / (extended_kernel_radii * radius));
  int by_wavelength = static_cast<int>(std::ceil(side / longest_segment));
  if (!circle && by_wavelength % 2 == 0) ++by_wavelength;
  const int fewest =
      std::max(circle ? fewest_circle_sides : fewest_segments_per_side, by_wavelength);
  const int most = std::max(circle ? most_circle_sides : most_segments_per_side, by_wavelength);
  int segments = std::clamp(thin, fewest, most);
  if (segments > thin) segments = std::max(std::min(segments, extended), by_wavelength);
  if (segments > extended || segments < (circle ? least_circle_sides : 1)) {
    throw std::invalid_argument("the conductor is too thick for its length to be modelled");
  }
  Segmentation s;
  s.extended_kernel = segments > thin;
  s.circle_sides = circle ? segments : 0;
  s.segments_per_side = circle ? 1 : segments;
  return s;
}

std::string write_deck(const physics::LoopDesign& design, std::span<const double> frequencies_hz,
                       bool far_field) {
  if (!(design.perimeter_m > 0) || !(design.conductor_diameter_m > 0)) {
    throw std::invalid_argument("the loop needs a length and a conductor");
  }
  if (design.turns != 1) throw std::invalid_argument("the NEC-2 engine models loops of one turn");
  if (frequencies_hz.empty()) throw std::invalid_argument("no frequency");
  const double radius = design.conductor_diameter_m / 2;
  const Segmentation cut = segmentation_for(design, *std::ranges::max_element(frequencies_hz));
  const std::vector<Point> corners =
      physics::turn_corners(design.shape, design.perimeter_m, cut.circle_sides);
  const std::size_t sides = corners.size();
  const auto along = [](const Point& a, const Point& b, double t) {
    return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  };

  // The source is a wire of one segment centred on the first side's middle,
  // where the capacitor sits; the rest of that side and the other sides
  // follow it around the loop.
  const double source_half = 0.5 / cut.segments_per_side;
  const Point source_start = along(corners[0], corners[1], 0.5 - source_half);
  const Point source_end = along(corners[0], corners[1], 0.5 + source_half);
  const int half_side = cut.segments_per_side / 2;

  std::string deck = "CM vortano: perimeter " + number(design.perimeter_m) + " m, conductor " +
                     number(design.conductor_diameter_m) + " m\nCE\n";
  int tag = 0;
  deck += wire_card(++tag, 1, source_start, source_end, radius);
  if (half_side > 0) deck += wire_card(++tag, half_side, source_end, corners[1], radius);
  for (std::size_t i = 1; i < sides; ++i) {
    deck += wire_card(++tag, cut.segments_per_side, corners[i], corners[(i + 1) % sides], radius);
  }
  if (half_side > 0) deck += wire_card(++tag, half_side, corners[0], source_start, radius);
  deck += "GE 0\n";
  if (cut.extended_kernel) deck += "EK\n";
  deck += "LD 5 0 0 0 " + number(design.conductivity_s_per_m) + "\n";
  deck += "EX 0 1 1 0 1 0\n";
  for (const double frequency : frequencies_hz) {
    // The far field every 10 degrees over the whole sphere, averaged: the
    // radiated power, which the input power less the loss gives too
    // coarsely for a small loop.
    deck += "FR 0 1 0 0 " + number(frequency / 1e6) + " 0\n";
    deck += far_field ? "RP 0 19 37 1001 0 0 10 10\n" : "XQ\n";
  }
  deck += "EN\n";
  return deck;
}

}  // namespace vortano::nec2
