# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, the flavour the static
# Qt was built with). Pass the Qt folder in CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_korvalis_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_korvalis_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_korvalis_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_korvalis_triplet}-windres)

# Host programs (Qt's moc/rcc/uic come by their imported targets, lrelease from the host);
# libraries, headers and packages only from the MinGW sysroot and the given prefixes.
set(CMAKE_FIND_ROOT_PATH /usr/${_korvalis_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executables must run with nothing beside them: no libgcc, libstdc++ or winpthread DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Static Qt's libraries carry their debug information; a release executable goes without it.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT -s)
