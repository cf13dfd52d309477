# How a program links the C++ run-time (libstdc++ and libgcc): shared by
# default, as a distribution requires so that its security updates reach the
# program; linked in on request. Linked in, a redirected start takes about
# 1.4 times /bin/true and 2.3 MiB against 2.3 times and 3.4 MiB shared: both
# well within what a user notices, so the default stays shared.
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
