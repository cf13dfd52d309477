# How a program links the C++ run-time (libstdc++ and libgcc): shared, as a
# distribution requires so that its security updates reach the program, or
# linked in, for a build that must run where that run-time is missing.
option(VORTANO_STATIC_RUNTIME "Link the C++ run-time into the program" OFF)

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
