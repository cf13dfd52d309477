// The program's session on its console terminal: the settings it found and
// the raw ones it keeps while it runs, whether it is in the terminal's
// foreground, and the keys typed before raw mode began. The host owns it and
// hands it to the keyboard and the display; signal handlers see only a
// mirror of it. Each host implements it in its own terminal_session.cpp.
#pragma once

#include <cstddef>
#include <memory>

namespace vortano::platform {

// Whether fd is a terminal: the console, which the program draws on and
// reads keys from.
bool is_terminal(int fd);

class TerminalSession {
 public:
  // fd is the terminal the keys are read from (or, with none, the one the
  // screen is drawn on); it stays open and is not owned.
  explicit TerminalSession(int fd);
  // An end that skipped leave_raw_mode() still leaves the settings as found.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int fd() const { return fd_; }

  // Saves the terminal's settings and puts it in raw mode. False, and
  // nothing changed, when fd is not a terminal. A program started in the
  // background waits here until it is in the foreground.
  bool enter_raw_mode();

  // Puts the saved settings back; nothing when raw mode was not entered.
  // Waits until the pending output has been sent.
  void leave_raw_mode();

  // Sets raw mode again where it is no longer in force: after a stop, or
  // after a continue (a job-control shell may have changed the settings
  // while the program was stopped). Only a program in the foreground touches
  // the terminal: false in the background, where the terminal is left to the
  // shell. True when raw mode is in force, or was never entered. The
  // keyboard calls it before it reads or waits.
  bool reclaim_raw_mode();

  // Whether the program is in the foreground of the terminal; true when fd
  // is no terminal.
  bool in_foreground() const;

  // For the keyboard: the first bytes it reads were typed before raw mode
  // began, while the terminal's normal mode turned Enter into a line feed.
  // Gives how many of the `read` bytes just read are such, and counts them.
  std::size_t take_cooked_bytes(std::size_t read);

  // Drops what was typed on the terminal and not read yet.
  void discard_input();

 private:
  // What the host keeps of the terminal: its settings, and the bytes still
  // to come from its normal mode.
  struct Settings;

  int fd_;
  std::unique_ptr<Settings> settings_;
};

}  // namespace vortano::platform
