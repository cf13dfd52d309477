# Cross build for 32-bit ARM Linux with hardware floating point (armhf, as
# the 32-bit Raspberry Pi OS): Debian's cross compiler, the target's
# libraries from Debian's armhf architecture (multiarch, under
# /usr/lib/arm-linux-gnueabihf), and the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(vortano_target arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${vortano_target_root})
