#include "platform/windows/write_all.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace vortano::platform {

bool HandleWrite::write_all(int fd, std::string_view bytes) const {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  // A stream the caller closed fails as a write to it fails on POSIX; the
  // host opens a closed standard output on NUL for the calculator.
  // -2: the run-time found the stream closed at the start.
  if (handle == INVALID_HANDLE_VALUE || handle == reinterpret_cast<HANDLE>(-2) ||
      handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  constexpr std::size_t piece = 1 << 20;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), piece));
    if (WriteFile(handle, bytes.data(), size, &written, nullptr) == 0) return false;
    if (written == 0) {
      // A write that took nothing and gave no reason.
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

OutputFailure HandleWrite::last_failure() const {
  const DWORD error = GetLastError();
  char* text = nullptr;
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = size > 0 ? std::string(text, size) : "error " + std::to_string(error);
  LocalFree(text);
  // The system's sentence as one line, without its full stop and line end.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  // The pipe's reader has closed it, or is closing it.
  const bool reader_gone =
      error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
  return OutputFailure{reader_gone, reason};
}

}  // namespace vortano::platform
