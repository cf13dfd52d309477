#include "platform/terminal_traits.h"

#include <curses.h>
#include <term.h>

#include <string>

namespace vortano::platform {

namespace {

// Whether erasing fills with the current background, from the terminfo entry
// of the terminal type; without an entry, the cautious answer.
bool has_back_colour_erase(int fd, std::string_view term) {
  if (term.empty()) return false;
  const std::string name(term);
  TERMINAL* const previous = cur_term;
  int error = 0;
  if (setupterm(name.c_str(), fd, &error) != OK) {
    set_curterm(previous);
    return false;
  }
  const bool back_colour_erase = tigetflag("bce") > 0;
  TERMINAL* const ours = set_curterm(previous);
  del_curterm(ours);
  return back_colour_erase;
}

}  // namespace

TerminalTraits read_terminal_traits(int fd, std::string_view term, std::string_view colorterm) {
  TerminalTraits traits;
  traits.true_colour = colorterm == "truecolor" || colorterm == "24bit";
  traits.back_colour_erase = has_back_colour_erase(fd, term);
  return traits;
}

}  // namespace vortano::platform
