// The operating system's console and process services the program uses.
#pragma once

#include <cstdint>
#include <string_view>

namespace vortano::platform {

class OsServices {
 public:
  virtual ~OsServices() = default;

  virtual bool stdin_is_console() = 0;
  virtual bool stdout_is_console() = 0;

  // Standard output is buffered; a failed or short write is ignored.
  virtual void write_stdout(std::string_view bytes) = 0;
  virtual void flush_stdout() = 0;

  // The break-checking setting: on a terminal, its line discipline. Switching
  // it off puts the keyboard terminal in raw mode for the whole run.
  virtual void save_and_disable_break_checking() = 0;
  virtual void restore_break_checking() = 0;

  // The return prompt's fixed pause.
  virtual void pause() = 0;
};

}  // namespace vortano::platform
