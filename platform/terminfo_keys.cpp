#include "platform/terminfo_keys.h"

#include <string>

// Last: it defines many short macro names.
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

std::vector<KeyString> terminfo_key_strings(const char* term, int fd) {
  std::vector<KeyString> strings;
  if (term == nullptr || *term == '\0') return strings;
  // The entry is loaded beside whatever terminal another part has set up,
  // and freed again once its strings are copied.
  TERMINAL* const previous = cur_term;
  int status = 0;
  const bool loaded = setupterm(term, fd, &status) == 0;  // OK
  TERMINAL* const ours = cur_term;
  if (loaded) {
    for (const Capability& capability : capabilities) {
      const char* value = tigetstr(capability.name);
      // Absent (null) or not a string capability ((char*)-1).
      if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
        continue;
      }
      strings.push_back(KeyString{std::string(value), capability.key});
    }
  }
  if (ours != previous) {
    set_curterm(previous);
    del_curterm(ours);
  }
  return strings;
}

}  // namespace vortano::platform
