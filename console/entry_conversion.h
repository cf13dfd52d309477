// The conversion of a whole typed line into the values a prompt asks for:
// one item per value, separated by commas, and nothing after the last.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vortano {

enum class ValueKind { number, text };

using InputValue = std::variant<float, std::string>;

// The values, or nothing when the line does not hold exactly one item of
// each kind in order. Raises RunError 6 or 13 while it converts a number
// item (number_conversion.h).
std::optional<std::vector<InputValue>> convert_entry(std::string_view line,
                                                     std::span<const ValueKind> kinds);

}  // namespace vortano
