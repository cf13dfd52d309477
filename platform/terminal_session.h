// The program's session on its console terminal: the settings it found and
// the raw ones it keeps while it runs, whether it is in the terminal's
// foreground, and the keys typed before raw mode began. The host owns it and
// hands it to the keyboard, the display and the stream services; signal
// handlers, where a host has them, see only a mirror of it.
#pragma once

#include <cstddef>

namespace vortano::platform {

class TerminalSession {
 public:
  virtual ~TerminalSession() = default;

  // The terminal the keys are read from (or, with none, the one the screen
  // is drawn on); it stays open and is not owned.
  virtual int fd() const = 0;

  // Whether fd is a terminal: the console, which the program draws on and
  // reads keys from.
  virtual bool is_terminal(int fd) const = 0;

  // Saves the terminal's settings and puts it in raw mode. False, and
  // nothing changed, when fd() is not a terminal. A program started in the
  // background waits here until it is in the foreground.
  virtual bool enter_raw_mode() = 0;

  // Puts the saved settings back; nothing when raw mode was not entered.
  // Waits until the pending output has been sent. The host's own session
  // does it on destruction too, for an end that skipped it.
  virtual void leave_raw_mode() = 0;

  // Sets raw mode again where it is no longer in force: after a stop, or
  // after a continue (a job-control shell may have changed the settings
  // while the program was stopped). Only a program in the foreground touches
  // the terminal: false in the background, where the terminal is left to the
  // shell. True when raw mode is in force, or was never entered. The
  // keyboard calls it before it reads or waits.
  virtual bool reclaim_raw_mode() = 0;

  // Whether the program is in the foreground of the terminal; true when fd()
  // is no terminal. Asked before every frame.
  virtual bool in_foreground() const = 0;

  // For the keyboard: the first bytes it reads were typed before raw mode
  // began, while the terminal's normal mode turned Enter into a line feed.
  // Gives how many of the `read` bytes just read are such, and counts them.
  virtual std::size_t take_cooked_bytes(std::size_t read) = 0;

  // Drops what was typed on the terminal and not read yet.
  virtual void discard_input() = 0;
};

}  // namespace vortano::platform
