// The conversion of a text item of a typed line: quoted or unquoted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/scanned_item.h"

namespace vortano {

// Converts the text item that starts at `position` (leading blanks skipped).
// Never fails.
ScannedItem<std::string> scan_text(std::string_view line, std::size_t position);

}  // namespace vortano
