# What both cross builds share: Debian's cross compiler for the target
# triple vortano_target, and the target's packages found where Debian's
# multiarch layout puts them, never the build machine's.
set(CMAKE_C_COMPILER ${vortano_target}-gcc)
set(CMAKE_CXX_COMPILER ${vortano_target}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${vortano_target})
# pkg-config reads the target's .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${vortano_target}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# The programs run under qemu-user against the target's own C and C++
# libraries, those of Debian's foreign-architecture packages: their loader
# is /lib/ld-linux-*.so, so the target's root is the machine's root. (The
# cross compiler's copies under /usr/${vortano_target} may be of another
# release, and its loader must not meet the packages' libc.)
set(vortano_target_root /)
