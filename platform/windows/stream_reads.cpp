// How a stream keyboard reads a redirected standard input on Windows: a
// file, a pipe or a device, through its Windows handle, byte for byte.
#include <io.h>
#include <windows.h>

#include "platform/stream_keyboard.h"

namespace vortano::platform {

namespace {

HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

// A file or a device never makes a read wait for long; a pipe does until
// its writer writes or goes away. A pipe whose writer is gone reads its
// end at once; one that cannot be looked into is taken as empty, so that
// the program waits only once it has brought everything up to date.
bool StreamKeyboard::readable_now() {
  const HANDLE handle = handle_of(fd_);
  if (GetFileType(handle) != FILE_TYPE_PIPE) return true;
  DWORD available = 0;
  if (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) == 0) {
    return GetLastError() == ERROR_BROKEN_PIPE;
  }
  return available > 0;
}

// No terminal event wakes a read: the console's come as its input records,
// which a redirected input does not carry.
bool StreamKeyboard::fill() {
  DWORD n = 0;
  if (ReadFile(handle_of(fd_), buffer_.data() + end_, static_cast<DWORD>(buffer_.size() - end_), &n,
               nullptr) != 0 &&
      n > 0) {
    end_ += n;
    return true;
  }
  ended_ = true;
  return true;
}

}  // namespace vortano::platform
