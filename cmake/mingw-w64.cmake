# Cross build for Windows (x86-64) with Debian's MinGW-w64 toolchain, posix threads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUENDAL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUENDAL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENDAL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENDAL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUENDAL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Programs carry their C and C++ runtimes: they run from any folder, Wine's included.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
