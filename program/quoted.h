// A word of the command line as the error messages show it: between single
// quotes, as GNU tools do.
#pragma once

#include <string>
#include <string_view>

namespace vortano {

inline std::string quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  return quoted;
}

}  // namespace vortano
