// The conversion of a number item of a typed line into a single: the decimal
// form with its blanks, the radix forms &H, &O and &, and the type suffixes.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/scanned_item.h"

namespace vortano {

// Converts the number item that starts at `position` (leading blanks
// skipped). Raises RunError 6 for a magnitude beyond the single range and 13
// for a type suffix that does not fit the value.
ScannedItem<float> scan_number(std::string_view line, std::size_t position);

}  // namespace vortano
