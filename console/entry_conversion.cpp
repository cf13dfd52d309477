/*
 * Walks the typed line once, left to right: each kind picks the scanner, and the delimiter it
 * stopped at decides whether the next item may start.
 */
#include "console/entry_conversion.h"

#include <array>

#include "console/number_conversion.h"
#include "console/text_conversion.h"

namespace vortano {

std::optional<std::vector<InputValue>> convert_entry(std::string_view line,
                                                     std::span<const ValueKind> kinds) {
  std::vector<InputValue> values;
  values.reserve(kinds.size());
  std::size_t position = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    std::optional<char> delimiter;
    if (kinds[i] == ValueKind::number) {
      ScannedItem<float> item = scan_number(line, position);
      values.emplace_back(item.value);
      position = item.next;
      delimiter = item.delimiter;
    } else {
      ScannedItem<std::string> item = scan_text(line, position);
      values.emplace_back(std::move(item.value));
      position = item.next;
      delimiter = item.delimiter;
    }
    const bool last = i + 1 == kinds.size();
    // An absent delimiter also compares unequal to a comma, so a line that ends early is refused;
    // after the last item even a comma is too much.
    if (last ? delimiter.has_value() : delimiter != ',') return std::nullopt;
    ++position;  // past the comma
  }
  return values;
}

std::optional<float> typed_number(std::string_view text) {
  static constexpr std::array kinds{ValueKind::number};
  const auto values = convert_entry(text, kinds);
  if (!values) return std::nullopt;
  // One number kind was asked for, so a returned vector holds exactly one float.
  return std::get<float>(values->front());
}

}  // namespace vortano
