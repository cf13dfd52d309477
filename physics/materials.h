// The conductors a loop is built of, by name, and their conductivity at
// room temperature.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vortano::physics {

struct Material {
  std::string_view name;
  double conductivity_s_per_m;
};

inline constexpr double copper_conductivity = 5.8e7;

// Annealed copper (IACS), pure aluminium, yellow brass, silver.
inline constexpr Material materials[] = {
    {"copper", copper_conductivity},
    {"aluminium", 3.77e7},
    {"brass", 1.59e7},
    {"silver", 6.30e7},
};

std::optional<double> conductivity_of(std::string_view material);

}  // namespace vortano::physics
