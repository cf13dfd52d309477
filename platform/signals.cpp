#include "platform/signals.h"

#include <signal.h>

#include <array>

#include "platform/terminal_events.h"
#include "platform/terminal_mode.h"

namespace vortano::platform {

namespace {

constexpr std::array ending_signals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void end_by_signal(int signal_number) {
  restore_saved_mode_from_signal();
  reset_display_terminal();
  // The default action once this handler returns, so that the parent sees
  // the process ended by the signal it was sent.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = end_by_signal;
  sigemptyset(&action.sa_mask);
  // One ending signal at a time: a second one waits until the first has
  // restored the terminal.
  for (int signal_number : ending_signals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : ending_signals) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    // A signal the parent had ignored (nohup, a background job) stays ignored.
    if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
  ::signal(SIGPIPE, SIG_IGN);

  install_terminal_event_signals();
}

}  // namespace vortano::platform
