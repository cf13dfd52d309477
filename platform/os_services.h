// The operating system's console and process services the program uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vortano::platform {

class OsServices {
 public:
  virtual ~OsServices() = default;

  virtual bool stdin_is_console() = 0;
  virtual bool stdout_is_console() = 0;

  // Standard output is buffered. A write that fails throws OutputFailure
  // (output_failure.h), once: standard output keeps what reached it before,
  // and takes nothing after.
  virtual void write_stdout(std::string_view bytes) = 0;
  virtual void flush_stdout() = 0;
  // Writes bytes up to their first stream control (plain_bytes.h), each
  // copied once, and returns how many it wrote.
  virtual std::size_t write_plain_stdout(std::string_view bytes) = 0;

  // Standard error, unbuffered; a failure there has nowhere to be told.
  virtual void write_stderr(std::string_view bytes) = 0;

  // For standard output whose reader went away: ends the program as that
  // ends a Unix filter, by SIGPIPE, the terminal put back as an ending
  // signal puts it back. Returns true where the host has no such signal
  // (Windows, WASI): the caller then ends quietly, with a status that is
  // not success. Returns false where the parent had SIGPIPE ignored: the
  // write is then a failure like any other, as it is to a filter.
  virtual bool end_by_broken_pipe() = 0;

  // The break-checking setting: on a terminal, its line discipline. Switching
  // it off puts the keyboard terminal in raw mode for the whole run.
  virtual void save_and_disable_break_checking() = 0;
  virtual void restore_break_checking() = 0;

  // The return prompt's fixed pause.
  virtual void pause() = 0;
};

}  // namespace vortano::platform
