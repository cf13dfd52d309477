// A WASI host's terminal has the size that the environment gives, COLUMNS
// by LINES, as the page that hands the terminal over sets them.
#include "platform/terminal_size.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace vortano::platform {

namespace {

std::optional<int> positive_number(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  const std::string_view text(value);
  int number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || number <= 0) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<TerminalSize> read_terminal_size(int) {
  const auto columns = positive_number("COLUMNS");
  const auto rows = positive_number("LINES");
  if (!columns || !rows) return std::nullopt;
  return TerminalSize{*columns, *rows};
}

}  // namespace vortano::platform
