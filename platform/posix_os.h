// The operating-system services on a POSIX host: the standard streams,
// the keyboard terminal's raw mode and the pause.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/os_services.h"
#include "platform/terminal_session.h"

namespace vortano::platform {

class PosixOs final : public OsServices {
 public:
  // The standard streams; other descriptors for tests. keyboard_terminal is
  // the session on input_fd when that is a terminal: its raw mode is the
  // break-checking setting.
  explicit PosixOs(int input_fd = 0, int output_fd = 1,
                   TerminalSession* keyboard_terminal = nullptr);
  ~PosixOs() override;
  PosixOs(const PosixOs&) = delete;
  PosixOs& operator=(const PosixOs&) = delete;

  bool stdin_is_console() override;
  bool stdout_is_console() override;
  void write_stdout(std::string_view bytes) override;
  void flush_stdout() override;
  void write_stderr(std::string_view bytes) override;
  bool end_by_broken_pipe() override;
  void save_and_disable_break_checking() override;
  void restore_break_checking() override;
  void pause() override;

 private:
  // Out of line, so that the copy into the buffer stays a short function.
  [[gnu::noinline]] void make_room(std::size_t size);

  int input_fd_;
  int output_fd_;
  TerminalSession* keyboard_terminal_;
  std::vector<char> buffer_;
  std::size_t held_ = 0;
  // A write has failed: nothing more is written.
  bool failed_ = false;
};

}  // namespace vortano::platform
