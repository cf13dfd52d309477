// A word of the command line as the error messages show it: between single
// quotes, as GNU tools do, with every byte that is not printable ASCII
// written as an escape (\n, \t, \r, \\, \xHH), so that the message stays one
// line and no byte of the word reaches the terminal as a control code.
#pragma once

#include <string>
#include <string_view>

namespace vortano {

inline std::string quoted(std::string_view text) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  std::string quoted(1, '\'');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\\') {
      quoted += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      quoted.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 0xF]);
    } else {
      quoted += c;
    }
  }
  quoted.push_back('\'');
  return quoted;
}

}  // namespace vortano
