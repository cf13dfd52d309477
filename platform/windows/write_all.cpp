// Writes through the Windows handle of the descriptor: bytes as they are,
// whatever the C run-time's mode for it.
#include "platform/write_all.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>

namespace vortano::platform {

bool write_all(int fd, std::string_view bytes) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return bytes.empty();
  constexpr std::size_t piece = 1 << 20;
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), piece));
    if (WriteFile(handle, bytes.data(), size, &written, nullptr) == 0 || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace vortano::platform
