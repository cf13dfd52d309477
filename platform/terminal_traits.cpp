/*
 * Takes background erase from the terminfo entry, but true colour from COLORTERM alone.
 */
#include "platform/terminal_traits.h"

namespace vortano::platform {

TerminalTraits terminal_traits(const TerminfoEntry& entry, std::string_view colorterm) {
  TerminalTraits traits;
  // Matched exactly, case included: "TrueColor" or an empty value gives false.
  traits.true_colour = colorterm == "truecolor" || colorterm == "24bit";
  traits.back_colour_erase = entry.back_colour_erase;
  return traits;
}

}  // namespace vortano::platform
