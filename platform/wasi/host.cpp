// The host on WebAssembly (WASI): no terminal device, no terminfo database,
// no signals. A page that runs the program in a terminal widget hands that
// widget over as standard input and output, already raw.
#include "platform/host.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/control_codes.h"
#include "platform/posix_os.h"
#include "platform/stream_keyboard.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"
#include "platform/terminal_traits.h"
#include "platform/terminfo_entry.h"
#include "platform/unseen_display.h"

namespace vortano::platform {

namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

Host open_host() {
  Host host;
  host.terminal = std::make_unique<TerminalSession>(STDIN_FILENO);
  host.os = std::make_unique<PosixOs>(STDIN_FILENO, STDOUT_FILENO, host.terminal.get());
  // Nothing is read before the keyboard reads: nothing is typed ahead.
  host.typed_ahead = std::make_unique<TypedAhead>();
  // Without a terminfo database the key decoder's own xterm sequences do,
  // and erasing is not trusted to fill with the background.
  if (is_terminal(STDOUT_FILENO)) {
    host.display = std::make_unique<TerminalDisplay>(
        STDOUT_FILENO, *host.terminal, terminal_traits(TerminfoEntry{}, environment("COLORTERM")),
        nullptr);
  } else {
    host.display = std::make_unique<UnseenDisplay>();
  }
  // An xterm's Backspace is DEL.
  if (is_terminal(STDIN_FILENO)) {
    host.keyboard = std::make_unique<TerminalKeyboard>(*host.terminal, delete_character,
                                                       std::vector<KeyString>{});
  } else {
    host.keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  return host;
}

}  // namespace vortano::platform
