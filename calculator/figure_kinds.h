// The kinds of row of the figure table (calculator/figure_table.h, made
// from calculator/figures.txt): a figure of the results screen, a figure of
// the sweep alone, and a mark of the sweep.
#pragma once

#include <string_view>

#include "calculator/loop_data.h"
#include "calculator/sweep_figures.h"

namespace vortano {

struct ScreenFigure {
  std::string_view name;   // the member, and the sweep's column
  std::string_view unit;   // as the page shows it (UTF-8)
  std::string_view label;  // code page 437 bytes, blanks included
  void (*formula)(const LoopInputs&, LoopResults&);
  float LoopResults::*member;
  // Printed in the highlight colour, its unit after the number.
  bool highlighted;
  // Depends on the entries alone: the sweep computes it once for its loop.
  bool once;
};

struct SweepFigure {
  std::string_view name;
  std::string_view unit;
  void (*formula)(const LoopInputs&, SweepRow&);
  float SweepRow::*member;
};

struct SweepMark {
  std::string_view name;
  void (*formula)(const LoopInputs&, SweepRow&);
  bool SweepRow::*member;
};

// A figure of a sweep row, whichever table it comes from.
struct RowFigure {
  std::string_view name;
  float LoopResults::*screen;  // one of the two is set
  float SweepRow::*own;

  float of(const SweepRow& row) const { return screen != nullptr ? row.results.*screen : row.*own; }
};

}  // namespace vortano
