# Cross build for 64-bit Windows: Debian's mingw-w64 compiler with the POSIX
# thread model (the win32 one has no std::thread), every library linked in,
# and the tests run under wine:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#         -DVORTANO_WINDOWS_DEPS=build-windows/deps
# VORTANO_WINDOWS_DEPS, needed by the tests and the software arithmetic
# only, is the folder tools/build-windows-deps filled: GMP, MPFR and
# GoogleTest built with this compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(vortano_target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${vortano_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vortano_target}-g++-posix)
set(CMAKE_RC_COMPILER ${vortano_target}-windres)

# The programs need nothing but Windows' own DLLs: the C++ run-time, libgcc
# and the threads library are linked in. The same sources give the same
# .exe: no link time stamp, no build paths.
get_filename_component(vortano_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${vortano_source_dir}=.")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${vortano_source_dir}=.")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Libraries are found among the compiler's own and the dependencies only,
# never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${vortano_target})
if(VORTANO_WINDOWS_DEPS)
  get_filename_component(VORTANO_WINDOWS_DEPS ${VORTANO_WINDOWS_DEPS} ABSOLUTE)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VORTANO_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${VORTANO_WINDOWS_DEPS}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
endif()
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORTANO_WINDOWS_DEPS VORTANO_WINE_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine, quiet, with a prefix of the build's own unless VORTANO_WINE_PREFIX
# names one that builds share. Its first start creates the prefix, which
# must not happen in parallel: `make test-windows` starts it once before the
# tests.
if(NOT VORTANO_WINE_PREFIX)
  set(VORTANO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${VORTANO_WINE_PREFIX} WINEDEBUG=-all wine)
