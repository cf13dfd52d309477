# A web build's MinSizeRel is as small as the compiler makes it: -Oz, where
# the compiler's own default is -Os.
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Oz -DNDEBUG")
