# The host the platform layer is built for: one folder of platform/ (each
# with its host.cpp), chosen once, here, and read by every file that builds
# or tests a host's own parts. The system's own host unless
# -DVORTANO_HOST=NAME names another, as a host for a serial line would be
# named on Linux.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(vortano_system_host windows)
elseif(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  set(vortano_system_host wasi)
else()
  set(vortano_system_host posix)
endif()
set(VORTANO_HOST ${vortano_system_host} CACHE STRING
    "The host the platform layer is built for, a folder of platform/")

file(GLOB vortano_host_entries RELATIVE ${PROJECT_SOURCE_DIR}/platform
     ${PROJECT_SOURCE_DIR}/platform/*/host.cpp)
list(TRANSFORM vortano_host_entries REPLACE "/host.cpp$" "")
set_property(CACHE VORTANO_HOST PROPERTY STRINGS ${vortano_host_entries})
if(NOT VORTANO_HOST IN_LIST vortano_host_entries)
  list(JOIN vortano_host_entries ", " vortano_hosts)
  message(FATAL_ERROR "VORTANO_HOST=${VORTANO_HOST} is no host; the hosts are ${vortano_hosts}")
endif()
