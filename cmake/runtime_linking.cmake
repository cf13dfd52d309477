# How a program links the C++ run-time (libstdc++ and libgcc). Linked in by
# default: a redirected start then takes about 1.4 times /bin/true and 2.4 MiB,
# against 2.3 times and 3.4 MiB shared, most of it loading and relocating the
# shared libstdc++ (make bench). A distribution's package links it shared, so
# that the distribution's security updates reach the program (make package
# turns this off).
option(VORTANO_STATIC_RUNTIME "Link the C++ run-time into the program" ON)

# Only the code the program uses: sections no one refers to are dropped.
function(vortano_link_program target)
  if(VORTANO_SANITIZE OR VORTANO_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  if(VORTANO_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
