/*
 * Looks up the words for shapes and sizes in constant tables that last the whole run, so the
 * spans, references and pointers returned stay valid. The enum lookups dereference the search
 * result unchecked, so every enumerator needs its row.
 */
#include "calculator/loop_shapes.h"

#include <algorithm>
#include <array>

namespace vortano {

namespace {

constexpr std::array<ShapeWords, 3> shapes{{
    {LoopShape::circle, "1", "circle", "Circular loop", "Circolare", 0},
    {LoopShape::octagon, "2", "octagon", "Octagonal loop", "Ottagonale", 8},
    {LoopShape::square, "3", "square", "Square loop", "Quadrato", 4},
}};

constexpr std::array<SizeWords, 3> sizes{{
    {LoopSize::length, "length", "length"},
    {LoopSize::loop_diameter, "loop-diameter", "diameter"},
    {LoopSize::side, "side", "side"},
}};

}  // namespace

std::span<const ShapeWords> loop_shapes() {
  return shapes;
}

std::span<const SizeWords> loop_sizes() {
  return sizes;
}

const ShapeWords& words_of(LoopShape shape) {
  return *std::ranges::find(shapes, shape, &ShapeWords::shape);
}

const SizeWords& words_of(LoopSize kind) {
  return *std::ranges::find(sizes, kind, &SizeWords::kind);
}

// The match is exact: "1 " or an empty answer gives null, though shape_factor still computes it as
// a circle.
const ShapeWords* shape_of_code(const ShapeCode& code) {
  const auto found = std::ranges::find(shapes, std::string_view(code), &ShapeWords::code);
  return found == shapes.end() ? nullptr : &*found;
}

}  // namespace vortano
