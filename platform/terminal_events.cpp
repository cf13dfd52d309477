#include "platform/terminal_events.h"

#include <signal.h>
#include <unistd.h>

#include <vector>

namespace vortano::platform {

namespace {

volatile sig_atomic_t resize_noted = 0;
volatile sig_atomic_t continue_noted = 0;
volatile sig_atomic_t display_fd = -1;

std::vector<std::function<void()>>& resize_handlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

std::vector<std::function<void()>>& continue_handlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}

void handle_winch(int) {
  note_resize();
}
void handle_cont(int) {
  note_continue();
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for a key must wake up to service the event.
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_terminal_event_signals() {
  install(SIGWINCH, handle_winch);
  install(SIGCONT, handle_cont);
}

void note_resize() {
  resize_noted = 1;
}
void note_continue() {
  continue_noted = 1;
}

void on_resize(std::function<void()> handler) {
  resize_handlers().push_back(std::move(handler));
}
void on_continue(std::function<void()> handler) {
  continue_handlers().push_back(std::move(handler));
}

bool service_terminal_events() {
  bool serviced = false;
  if (continue_noted) {
    continue_noted = 0;
    for (auto& handler : continue_handlers()) handler();
    serviced = true;
  }
  if (resize_noted) {
    resize_noted = 0;
    for (auto& handler : resize_handlers()) handler();
    serviced = true;
  }
  return serviced;
}

void set_display_terminal(int fd) {
  display_fd = fd;
}

void reset_display_terminal() {
  const int fd = display_fd;
  if (fd < 0) return;
  // Attributes off, the terminal's own cursor shape, cursor visible.
  static constexpr char reset[] = "\x1b[0m\x1b[0 q\x1b[?25h";
  ssize_t written = write(fd, reset, sizeof reset - 1);
  (void)written;
}

}  // namespace vortano::platform
