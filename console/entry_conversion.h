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

// The single a text gives when typed at a number prompt: nothing when the
// prompt would ask for it again (not one number). Raises RunError 6 for a
// magnitude beyond the single range, as the prompt reports it.
std::optional<float> typed_number(std::string_view text);

}  // namespace vortano
