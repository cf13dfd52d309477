// The operating-system services every host shares: the standard streams as
// descriptors, the keyboard terminal's raw mode and the pause.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/blocking_write.h"
#include "platform/broken_pipe_end.h"
#include "platform/os_services.h"
#include "platform/terminal_session.h"

namespace vortano::platform {

class StreamOs final : public OsServices {
 public:
  // The standard streams, written with the host's write; other descriptors
  // for tests. The host's terminal
  // session tells which stream is a console, and its raw mode, on input_fd
  // when that is a terminal, is the break-checking setting; without one
  // (no host opened) both streams are taken as redirected. broken_pipe is
  // the host's end for a reader that went away; without one the program
  // ends quietly.
  explicit StreamOs(const BlockingWrite& write, int input_fd = 0, int output_fd = 1,
                    TerminalSession* terminal = nullptr, BrokenPipeEnd* broken_pipe = nullptr);
  ~StreamOs() override;
  StreamOs(const StreamOs&) = delete;
  StreamOs& operator=(const StreamOs&) = delete;

  bool stdin_is_console() override;
  bool stdout_is_console() override;
  void write_stdout(std::string_view bytes) override;
  void flush_stdout() override;
  std::size_t write_plain_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view bytes) override;
  bool end_by_broken_pipe() override;
  void save_and_disable_break_checking() override;
  void restore_break_checking() override;
  void pause() override;

 private:
  // Out of line, so that the copy into the buffer stays a short function.
  [[gnu::noinline]] void make_room(std::size_t size);

  const BlockingWrite& write_;
  int input_fd_;
  int output_fd_;
  TerminalSession* terminal_;
  BrokenPipeEnd* broken_pipe_;
  std::vector<char> buffer_;
  std::size_t held_ = 0;
  // A write has failed: nothing more is written.
  bool failed_ = false;
};

}  // namespace vortano::platform
