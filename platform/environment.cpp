/*
 * Looks up a variable with getenv, turning null into an empty view.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace vortano::platform {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace vortano::platform
