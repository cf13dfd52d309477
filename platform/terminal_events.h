// Terminal events that arrive as signals (a resize, a continue after a stop)
// are noted by the signal handler and serviced later on the program's one
// flow of control: the keyboard services them while it waits, the display
// before it draws.
#pragma once

#include <functional>

namespace vortano::platform {

// Installs the SIGWINCH and SIGCONT handlers that note the events.
void install_terminal_event_signals();

// Async-signal-safe: record that the event happened.
void note_resize();
void note_continue();

// Handlers run by service_terminal_events(), in the order registered.
void on_resize(std::function<void()> handler);
void on_continue(std::function<void()> handler);

// Runs the handlers of the events noted since the last call. Returns true
// when any ran.
bool service_terminal_events();

// The terminal the display draws on, so that an ending signal can reset its
// cursor and attributes (async-signal-safe, see reset_display_terminal).
void set_display_terminal(int fd);
// Async-signal-safe: resets attributes, the cursor shape and shows the cursor.
void reset_display_terminal();

}  // namespace vortano::platform
