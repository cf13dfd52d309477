// The loop from physics, in double precision: the true area and inductance
// of each shape, the conductor's skin-effect loss, and the current along a
// loop that is no longer small as a standing wave, which sets the loop's own
// capacitance, its self-resonance and both resistances as the capacitor
// sees them (doc/DEVELOPING.md, "The physics model").
#pragma once

#include "physics/loop_circuit.h"
#include "physics/loop_model.h"

namespace vortano::physics {

// The standing wave's phase constant over free space's, the loop's own
// capacitance slowing the wave along it: one for the reactance (and the
// self-resonance), one for the current's distribution. From the shape and
// the thickness Ω = 2 ln(conductor length / radius).
struct WaveSlowing {
  double reactance = 1;
  double current = 1;
};
WaveSlowing wave_slowing(Shape shape, double thickness);

// The conductor's length in wavelengths at which the loop resonates by
// itself (the corrected capacitance falls to 0).
double self_resonance_wavelengths(const LoopDesign& design);

// Throws ModelError for a design without a size, a conductor, a frequency
// or a turn, or whose turns touch.
TerminalFigures physics_terminals(const LoopDesign& design);

class PhysicsModel final : public LoopModel {
 public:
  std::vector<LoopFigures> figures(std::span<const LoopDesign> designs) override;
};

}  // namespace vortano::physics
