/*
 * Cuts one text item out of a typed line and returns it with the index and character that follow,
 * so a caller can continue after a comma.
 */
#include "console/text_conversion.h"

#include <algorithm>

namespace vortano {

namespace {

std::size_t skip_blanks(std::string_view line, std::size_t position) {
  while (position < line.size() && line[position] == ' ') ++position;
  return position;
}

std::optional<char> character_at(std::string_view line, std::size_t position) {
  if (position >= line.size()) return std::nullopt;
  return line[position];
}

}  // namespace

ScannedItem<std::string> scan_text(std::string_view line, std::size_t position) {
  // Clamping lets a position past the end give an empty item instead of making substr throw.
  const std::size_t start = skip_blanks(line, std::min(position, line.size()));
  if (start < line.size() && line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    if (close == std::string_view::npos) {
      return {std::string(line.substr(start + 1)), line.size(), std::nullopt};
    }
    // What follows the quote need not be a comma: "a,b" x gives a,b with next 6 and delimiter x.
    const std::size_t next = skip_blanks(line, close + 1);
    return {std::string(line.substr(start + 1, close - start - 1)), next, character_at(line, next)};
  }
  std::size_t next = line.find(',', start);
  if (next == std::string_view::npos) next = line.size();
  std::string_view item = line.substr(start, next - start);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return {std::string(item), next, character_at(line, next)};
}

}  // namespace vortano
