// The number display: the exact text in which a single is printed.
#pragma once

#include <string>

namespace vortano {

// The sign position and the digits, without the trailing blank: 2 to 13 bytes.
std::string format_number(float value);

// The same digits without the blank before a positive number: a figure as
// the sweep writes it.
std::string figure_text(float value);

}  // namespace vortano
