// From what the loop shows at the capacitor's terminals to the figures a
// builder tunes and buys parts by. The physics model and the NEC-2 engine
// both end here, so that they differ only in how they find the terminals'
// figures.
#pragma once

#include "physics/loop_design.h"

namespace vortano::physics {

// The loop at its terminals.
struct TerminalFigures {
  double radiation_resistance_ohm = 0;
  double loss_resistance_ohm = 0;
  double reactance_ohm = 0;
  // ω dX/dω at the frequency: for a small loop X itself, more where the
  // loop's own capacitance makes the reactance rise faster.
  double reactance_slope_ohm = 0;
  double inductance_h = 0;  // at low frequency
};

// The capacitor's ESR (X / its Q) and the extra loss are added in series;
// Q is the loaded one of the tuned loop, (X + ω dX/dω) / (4 R) (Yaghjian
// and Best), X/2R for a small loop; the current is sqrt(P / R), the
// capacitor's voltage X·I.
LoopFigures tuned_loop_figures(const LoopDesign& design, const TerminalFigures& terminals);

}  // namespace vortano::physics
