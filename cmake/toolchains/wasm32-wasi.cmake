# Cross-compiling the program to WebAssembly for WASI, with Debian's clang-19,
# wasi-libc and libc++ for wasm32:
#   cmake -S . -B build-web/program -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-wasi.cmake \
#         -DVORTANO_WASM_DEPS=build-web/deps
# VORTANO_WASM_DEPS is the folder tools/build-wasm-deps filled: GMP and MPFR,
# and the C++ ABI library built with exceptions, which Debian's is not.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# Platform/WASI.cmake, which CMake itself does not have.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
find_program(CMAKE_AR llvm-ar-19 REQUIRED)
find_program(CMAKE_RANLIB llvm-ranlib-19 REQUIRED)

if(NOT VORTANO_WASM_DEPS)
  message(FATAL_ERROR "VORTANO_WASM_DEPS names the folder tools/build-wasm-deps built")
endif()
get_filename_component(VORTANO_WASM_DEPS ${VORTANO_WASM_DEPS} ABSOLUTE)
# The compiler checks build programs of their own with these settings too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORTANO_WASM_DEPS)

# C++ exceptions as WebAssembly exceptions, which the engine unwinds. The
# C++ ABI library comes first, so that its operator new, which throws
# std::bad_alloc, is the one linked. GMP raises SIGFPE through wasi-libc's
# emulated signals. The stack is 1 MiB rather than 64 KiB.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -nostdlib++ -Wl,-z,stack-size=1048576")
set(CMAKE_CXX_STANDARD_LIBRARIES
    "${VORTANO_WASM_DEPS}/lib/libc++abi.a -lc++ -lwasi-emulated-signal")

# Libraries are found among the dependencies only, never the build
# machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${VORTANO_WASM_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH ${VORTANO_WASM_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A WebAssembly module has no shared libraries: the C++ run-time is linked
# in anyway, and the program's switch for it does not apply.
set(VORTANO_STATIC_RUNTIME OFF CACHE BOOL "Link the C++ run-time into the program")
