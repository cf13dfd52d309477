// Chooses the host's display, keyboard and operating-system services for
// this run, from what the standard streams are.
#pragma once

#include <memory>

#include "platform/keyboard.h"
#include "platform/os_services.h"
#include "platform/terminal_session.h"
#include "platform/text_display.h"
#include "platform/typed_ahead.h"

namespace vortano::platform {

struct Host {
  // First: the others hold on to them. The session is on the keyboard's
  // terminal, or the display's when the keys come from elsewhere.
  std::unique_ptr<TerminalSession> terminal;
  std::unique_ptr<TypedAhead> typed_ahead;
  std::unique_ptr<OsServices> os;
  std::unique_ptr<TextDisplay> display;
  std::unique_ptr<Keyboard> keyboard;
};

Host open_host();

}  // namespace vortano::platform
