#include "platform/windows/handle_reads.h"

#include <io.h>
#include <windows.h>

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
bool HandleReads::readable_now() {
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
std::optional<std::size_t> HandleReads::read(std::span<char> into) {
  DWORD n = 0;
  if (ReadFile(handle_of(fd_), into.data(), static_cast<DWORD>(into.size()), &n, nullptr) != 0) {
    return n;
  }
  return 0;
}

}  // namespace vortano::platform
