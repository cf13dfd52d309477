// The loop's shapes and the ways its size is given, with their words: one
// table each, which the screen's summary, the sweep's options and every
// sweep format read.
#pragma once

#include <span>
#include <string_view>

#include "calculator/loop_data.h"

namespace vortano {

enum class LoopShape { circle, octagon, square };
// What the loop's size was given as: the conductor's length itself, a
// circle's diameter, or an octagon's or square's side.
enum class LoopSize { length, loop_diameter, side };

struct ShapeWords {
  LoopShape shape;
  std::string_view code;         // the shape prompt's answer
  std::string_view word;         // the sweep's --shape and JSON word
  std::string_view title;        // the sweep's text header
  std::string_view screen_name;  // the results screen's summary
  int sides;                     // of a polygon; 0 for the circle
};

struct SizeWords {
  LoopSize kind;
  std::string_view option;  // the sweep's option and JSON word
  std::string_view name;    // in the text header: "4 x side 1 m"
};

std::span<const ShapeWords> loop_shapes();
std::span<const SizeWords> loop_sizes();

const ShapeWords& words_of(LoopShape shape);
const SizeWords& words_of(LoopSize kind);

// The shape an answer to the shape prompt names, or null.
const ShapeWords* shape_of_code(const ShapeCode& code);

}  // namespace vortano
