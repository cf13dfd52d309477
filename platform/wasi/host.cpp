// The host on WebAssembly (WASI): no terminal device, no terminfo database,
// no signals. A page that runs the program in a terminal widget hands that
// widget over as standard input and output, already raw. Nothing ends or
// stops the program from outside and no terminal event ever comes, so the
// display has no leave bytes to set, and the reader that went away ends the
// program quietly. The terminal cannot be asked where its cursor stands:
// it is handed over freshly cleared for each run, the cursor at the top
// left, and the program's standard output cannot read an answer.
#include "platform/host.h"

#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/control_codes.h"
#include "platform/descriptor_terminal/descriptor_reads.h"
#include "platform/descriptor_terminal/environment_terminal_size.h"
#include "platform/descriptor_terminal/terminal_display.h"
#include "platform/descriptor_terminal/terminal_keyboard.h"
#include "platform/descriptor_terminal/terminal_parts.h"
#include "platform/environment.h"
#include "platform/stream_keyboard.h"
#include "platform/stream_os.h"
#include "platform/terminal_traits.h"
#include "platform/terminfo_entry.h"
#include "platform/unseen_display.h"
#include "platform/wasi/terminal_session.h"
#include "platform/write_all.h"

namespace vortano::platform {

namespace {

struct WasiParts final : HostParts {
  NoTerminalEvents events;
  WasiTerminalSession session{STDIN_FILENO};
  EnvironmentTerminalSize size;

  TerminalParts terminal() { return TerminalParts(session, events, size, nullptr, nullptr); }
};

}  // namespace

Host open_host() {
  auto parts = std::make_unique<WasiParts>();
  auto os =
      std::make_unique<StreamOs>(blocking_write(), STDIN_FILENO, STDOUT_FILENO, &parts->session);
  // Nothing is read before the keyboard reads: nothing is typed ahead.
  // Without a terminfo database the key decoder's own xterm sequences do,
  // and erasing is not trusted to fill with the background.
  std::unique_ptr<TextDisplay> display;
  if (is_wasi_terminal(STDOUT_FILENO)) {
    display = std::make_unique<TerminalDisplay>(
        STDOUT_FILENO, parts->terminal(),
        terminal_traits(TerminfoEntry{}, environment("COLORTERM")));
  } else {
    display = std::make_unique<UnseenDisplay>();
  }
  // An xterm's Backspace is DEL.
  std::unique_ptr<Keyboard> keyboard;
  if (is_wasi_terminal(STDIN_FILENO)) {
    keyboard = std::make_unique<TerminalKeyboard>(parts->session, parts->events, delete_character,
                                                  std::vector<KeyString>{});
  } else {
    keyboard = std::make_unique<StreamKeyboard>(
        std::make_unique<DescriptorReads>(STDIN_FILENO, parts->events));
  }
  return Host(std::move(parts), std::move(os), std::move(display), std::move(keyboard));
}

const BlockingWrite& blocking_write() {
  static const DescriptorWrite write;
  return write;
}

}  // namespace vortano::platform
