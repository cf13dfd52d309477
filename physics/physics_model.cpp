#include "physics/physics_model.h"

#include <cmath>
#include <numbers>

#include "physics/far_field.h"
#include "physics/loop_geometry.h"
#include "physics/proximity.h"
#include "physics/skin_effect.h"

namespace vortano::physics {

namespace {

using std::numbers::pi;

constexpr double speed_of_light = 299792458.0;
// The circle as a polygon of this many sides, and the pieces of each side,
// for the far field.
constexpr int circle_sides = 128;
constexpr int pieces_per_turn = 128;
constexpr double reactance_slowing = 0.65;
constexpr double current_slowing = 0.4;
constexpr double square_current_slowing = -0.4;

void check(const LoopDesign& d) {
  if (!(d.perimeter_m > 0) || !(d.conductor_diameter_m > 0) || !(d.frequency_hz > 0) ||
      !(d.conductivity_s_per_m > 0) || d.turns < 1 || !(d.power_w >= 0) || !(d.capacitor_q >= 0) ||
      !(d.extra_loss_ohm >= 0)) {
    throw ModelError("the loop needs a length, a conductor, a frequency and at least one turn");
  }
  if (d.turns > 1 && !(d.turn_spacing_m > d.conductor_diameter_m)) {
    throw ModelError("the turns touch: their spacing must exceed the conductor's diameter");
  }
  if (d.conductor_diameter_m * pi >= d.perimeter_m) {
    throw ModelError("the conductor is too thick for the loop");
  }
}

double conductor_length(const LoopDesign& d) {
  return d.turns * d.perimeter_m;
}

double thickness(const LoopDesign& d) {
  return 2 * std::log(conductor_length(d) / (d.conductor_diameter_m / 2));
}

// The elements of the winding's path, each with its place s along the
// conductor from the capacitor.
struct PathElement {
  CurrentElement element;
  double s = 0;
};

std::vector<PathElement> winding_path(const LoopDesign& d) {
  const std::vector<Point> corners = turn_corners(d.shape, d.perimeter_m, circle_sides);
  const auto sides = static_cast<int>(corners.size());
  const int pieces_per_side = std::max(1, pieces_per_turn / sides);
  const double piece = d.perimeter_m / sides / pieces_per_side;
  const double rise = d.turns > 1 ? d.turn_spacing_m / d.perimeter_m : 0;
  std::vector<PathElement> path;
  double s = 0;
  for (int turn = 0; turn < d.turns; ++turn) {
    // From the first side's middle, where the capacitor sits, around.
    for (int k = 0; k < sides * pieces_per_side; ++k) {
      const double t = (k + 0.5) / pieces_per_side + 0.5;  // in sides from corner 0
      const int side = static_cast<int>(std::floor(t)) % sides;
      const double along = t - std::floor(t);
      const Point& a = corners[static_cast<std::size_t>(side)];
      const Point& b = corners[static_cast<std::size_t>((side + 1) % sides)];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const double middle_s = s + piece / 2;
      path.push_back({{{a.x + (b.x - a.x) * along, a.y + (b.y - a.y) * along, rise * middle_s},
                       {(b.x - a.x) / length, (b.y - a.y) / length, 0},
                       piece,
                       0},
                      middle_s});
      s += piece;
    }
  }
  return path;
}

// The current along the conductor over the capacitor's: a standing wave
// whose crest is opposite the capacitor, cos(β (s − ℓ/2)) / cos(β ℓ/2).
double current_ratio(double s, double length, double beta) {
  return std::cos(beta * (s - length / 2)) / std::cos(beta * length / 2);
}

}  // namespace

WaveSlowing wave_slowing(Shape shape, double thickness) {
  // Fitted to NEC-2 (make validate): for the ring and the octagon the
  // reactance's pole, the self-resonance, sits where a wave 1 + 0.65/Ω
  // times slower than light fits half the loop, and the current grows as a
  // wave 1 + 0.4/Ω times slower; the square resonates where a wave at the
  // speed of light fits, and its current, crowded less towards the side
  // opposite the capacitor, grows as a wave 1 − 0.4/Ω times slower.
  if (shape == Shape::square) return {1, 1 + square_current_slowing / thickness};
  return {1 + reactance_slowing / thickness, 1 + current_slowing / thickness};
}

double self_resonance_wavelengths(const LoopDesign& design) {
  check(design);
  return 0.5 / wave_slowing(design.shape, thickness(design)).reactance / design.turns;
}

TerminalFigures physics_terminals(const LoopDesign& d) {
  check(d);
  const double k = 2 * pi * d.frequency_hz / speed_of_light;
  const double length = conductor_length(d);
  const WaveSlowing slowing = wave_slowing(d.shape, thickness(d));
  const double half_angle = k * slowing.reactance * length / 2;
  const double beta = k * slowing.current;

  TerminalFigures t;
  t.inductance_h = loop_inductance_h(d);
  // The loop as a line shorted opposite the capacitor: X = Z0 tan(β ℓ/2),
  // Z0 set by the inductance at low frequency.
  const double omega = 2 * pi * d.frequency_hz;
  const double z0 = omega * t.inductance_h / half_angle;
  t.reactance_ohm = z0 * std::tan(half_angle);
  t.reactance_slope_ohm = z0 * half_angle / (std::cos(half_angle) * std::cos(half_angle));

  std::vector<PathElement> path = winding_path(d);
  const double per_metre =
      resistance_per_metre(d.frequency_hz, d.conductivity_s_per_m, d.conductor_diameter_m) *
      proximity_factor(d.turns, d.turn_spacing_m / d.conductor_diameter_m);
  double loss = 0;
  std::vector<CurrentElement> elements;
  for (auto& [element, s] : path) {
    const double ratio = current_ratio(s, length, beta);
    element.current_a = ratio;
    loss += ratio * ratio * element.length_m;
    elements.push_back(element);
  }
  t.loss_resistance_ohm = per_metre * loss;
  // The power of a 1 A peak at the capacitor is half the resistance.
  t.radiation_resistance_ohm = 2 * radiated_power_w(elements, k);
  return t;
}

std::vector<LoopFigures> PhysicsModel::figures(std::span<const LoopDesign> designs) {
  std::vector<LoopFigures> rows;
  for (const auto& design : designs)
    rows.push_back(tuned_loop_figures(design, physics_terminals(design)));
  return rows;
}

}  // namespace vortano::physics
