/*
 * Reads the terminal's size from COLUMNS and LINES, and gives one only when both hold positive
 * numbers.
 */
#include "platform/descriptor_terminal/environment_terminal_size.h"

#include <charconv>
#include <string_view>

#include "platform/environment.h"

namespace vortano::platform {

namespace {

std::optional<int> positive_number(const char* name) {
  const std::string_view text = environment(name);
  if (text.empty()) return std::nullopt;
  int number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole text: for "80x" from_chars stops at the x, short of the end, so
  // it is refused, like "0" or a value too big for int.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || number <= 0) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<TerminalSize> size_from_environment() {
  const auto columns = positive_number("COLUMNS");
  const auto rows = positive_number("LINES");
  if (!columns || !rows) return std::nullopt;
  return TerminalSize{*columns, *rows};
}

}  // namespace vortano::platform
