#include "platform/terminfo_entry.h"

#include <string>

// Last: they define many short macro names.
#include <curses.h>
#include <term.h>

namespace vortano::platform {

namespace {

struct Capability {
  const char* name;
  Key key;
};

constexpr Capability capabilities[] = {
    {"kcuu1", Key::of(KeyId::up)},
    {"kcud1", Key::of(KeyId::down)},
    {"kcub1", Key::of(KeyId::left)},
    {"kcuf1", Key::of(KeyId::right)},
    {"khome", Key::of(KeyId::home)},
    {"kend", Key::of(KeyId::end)},
    {"kich1", Key::of(KeyId::insert)},
    {"kdch1", Key::of(KeyId::del)},
    {"kpp", Key::of(KeyId::page_up)},
    {"knp", Key::of(KeyId::page_down)},
    {"kcbt", Key::of(KeyId::shift_tab)},
    // Shift with a cursor or editing key is the key itself, as on the PC.
    {"kLFT", Key::of(KeyId::left)},
    {"kRIT", Key::of(KeyId::right)},
    {"kHOM", Key::of(KeyId::home)},
    {"kEND", Key::of(KeyId::end)},
    {"kIC", Key::of(KeyId::insert)},
    {"kDC", Key::of(KeyId::del)},
    {"kPRV", Key::of(KeyId::page_up)},
    {"kNXT", Key::of(KeyId::page_down)},
    // The extended names of Ctrl with a cursor key.
    {"kUP5", Key::of(KeyId::ctrl_up)},
    {"kDN5", Key::of(KeyId::ctrl_down)},
    {"kLFT5", Key::of(KeyId::ctrl_left)},
    {"kRIT5", Key::of(KeyId::ctrl_right)},
    {"kHOM5", Key::of(KeyId::ctrl_home)},
    {"kEND5", Key::of(KeyId::ctrl_end)},
    {"kPRV5", Key::of(KeyId::ctrl_page_up)},
    {"kNXT5", Key::of(KeyId::ctrl_page_down)},
    {"kf1", Key::of(KeyId::function, 1)},
    {"kf2", Key::of(KeyId::function, 2)},
    {"kf3", Key::of(KeyId::function, 3)},
    {"kf4", Key::of(KeyId::function, 4)},
    {"kf5", Key::of(KeyId::function, 5)},
    {"kf6", Key::of(KeyId::function, 6)},
    {"kf7", Key::of(KeyId::function, 7)},
    {"kf8", Key::of(KeyId::function, 8)},
    {"kf9", Key::of(KeyId::function, 9)},
    {"kf10", Key::of(KeyId::function, 10)},
    {"kf11", Key::of(KeyId::function, 11)},
    {"kf12", Key::of(KeyId::function, 12)},
};

}  // namespace

TerminfoEntry load_terminfo_entry(std::string_view term) {
  TerminfoEntry entry;
  if (term.empty()) return entry;
  const std::string name(term);
  // Loaded beside whatever terminal the process has set up, and freed again
  // once what is needed has been copied out of it.
  TERMINAL* const previous = cur_term;
  int status = 0;
  if (setupterm(name.c_str(), -1, &status) != OK) {
    set_curterm(previous);
    return entry;
  }
  entry.back_colour_erase = tigetflag("bce") > 0;
  for (const Capability& capability : capabilities) {
    const char* value = tigetstr(capability.name);
    // Absent (null) or not a string capability ((char*)-1).
    if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
      continue;
    }
    entry.key_strings.push_back(KeyString{std::string(value), capability.key});
  }
  TERMINAL* const ours = set_curterm(previous);
  if (ours != previous) del_curterm(ours);
  return entry;
}

}  // namespace vortano::platform
