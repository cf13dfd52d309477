// The loop's shape: the area it encloses, the path its conductor follows and
// the inductance of that path.
#pragma once

#include <vector>

#include "physics/loop_design.h"

namespace vortano::physics {

struct Point {
  double x = 0, y = 0, z = 0;
};

// Circle P²/4π, regular octagon (1 + √2)·P²/32, square P²/16.
double enclosed_area_m2(Shape shape, double perimeter_m);

// 8, 4, or 0 for the circle.
int side_count(Shape shape);

// The corners of one turn of a regular polygon of perimeter_m in the z = 0
// plane, centred on the axis, its first side crossing the +x axis at its
// middle: that is where the capacitor sits. A circle takes `circle_sides`.
std::vector<Point> turn_corners(Shape shape, double perimeter_m, int circle_sides);

// One turn's inductance at radio frequency (the current on the conductor's
// surface, no internal inductance). The ring: μ0 b (ln(8b/a) − 2). A
// polygon: Neumann's formula between the conductor's centre line and a line
// along its surface (Grover's method of the geometric mean distance), the
// pairs of sides' own in Grover's closed form for parallel filaments.
double turn_inductance_h(Shape shape, double perimeter_m, double wire_radius_m);

// Two coaxial turns a distance apart: Maxwell's formula for rings,
// Neumann's between polygons.
double turn_mutual_inductance_h(Shape shape, double perimeter_m, double distance_m);

// The whole winding's: every turn's own inductance and the mutual
// inductance of every pair of turns.
double loop_inductance_h(const LoopDesign& design);

}  // namespace vortano::physics
