// The process environment, read as the hosts read it.
#pragma once

#include <string_view>

namespace vortano::platform {

// The value of the environment variable `name`; empty when it is not set.
std::string_view environment(const char* name);

}  // namespace vortano::platform
