// The display, keyboard and operating-system services for this run, chosen
// by the host from what the standard streams are. Each host has a folder of
// its own (posix/, wasi/, windows/) whose host.cpp defines open_host() and
// blocking_write().
#pragma once

#include <concepts>
#include <memory>

#include "platform/blocking_write.h"
#include "platform/keyboard.h"
#include "platform/os_services.h"
#include "platform/text_display.h"

namespace vortano::platform {

// The host's own objects that the display, the keyboard and the services
// hold on to (its terminal session, its events, ...): each host derives its
// own, which the program never sees.
class HostParts {
 public:
  virtual ~HostParts() = default;
};

class Host {
  // First: the others hold on to them, and go before them.
  std::unique_ptr<HostParts> parts_;

 public:
  // Every part is given at once: a host that leaves one out does not
  // compile, nor one whose parts are not a HostParts of its own.
  template <typename Parts>
  requires std::derived_from<Parts, HostParts> Host(std::unique_ptr<Parts> parts,
                                                    std::unique_ptr<OsServices> os_services,
                                                    std::unique_ptr<TextDisplay> text_display,
                                                    std::unique_ptr<Keyboard> keys)
      : parts_(std::move(parts)),
        os(std::move(os_services)),
        display(std::move(text_display)),
        keyboard(std::move(keys)) {}

  std::unique_ptr<OsServices> os;
  std::unique_ptr<TextDisplay> display;
  std::unique_ptr<Keyboard> keyboard;
};

Host open_host();

// The host's write of the standard streams, which needs nothing opened: for
// what is written before the host is open, or without it.
const BlockingWrite& blocking_write();

}  // namespace vortano::platform
