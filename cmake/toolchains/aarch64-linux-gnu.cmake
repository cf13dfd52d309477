# Cross build for 64-bit ARM Linux (aarch64): Debian's cross compiler, the
# target's libraries from Debian's arm64 architecture (multiarch, under
# /usr/lib/aarch64-linux-gnu), and the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(vortano_target aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${vortano_target_root})
