// Writes through the Windows handle of a descriptor: bytes as they are,
// whatever the C run-time's mode for it.
#pragma once

#include "platform/blocking_write.h"

namespace vortano::platform {

class HandleWrite final : public BlockingWrite {
 public:
  bool write_all(int fd, std::string_view bytes) const override;
  OutputFailure last_failure() const override;
};

}  // namespace vortano::platform
