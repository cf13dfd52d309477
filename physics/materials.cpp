/*
 * Looks a name up in the materials table by exact, case-sensitive match; an unknown one gives
 * nullopt.
 */
#include "physics/materials.h"

#include <algorithm>

namespace vortano::physics {

std::optional<double> conductivity_of(std::string_view material) {
  const auto* found = std::ranges::find(materials, material, &Material::name);
  if (found == std::end(materials)) return std::nullopt;
  return found->conductivity_s_per_m;
}

}  // namespace vortano::physics
