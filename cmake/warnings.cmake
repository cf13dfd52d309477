# Warnings are always on. The project's own builds (the Makefile, CI) make
# them errors; a plain configure does not, so that a newer compiler's new
# warning does not stop a user's or a distribution's build.
option(VORTANO_WERROR "Treat compiler warnings as errors" OFF)

add_compile_options(-Wall -Wextra -Wpedantic)
if(VORTANO_WERROR)
  add_compile_options(-Werror)
endif()
