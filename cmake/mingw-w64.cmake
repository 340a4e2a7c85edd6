# What the two Windows toolchain files share: Debian's mingw-w64 cross-compiler for one target, named by
# RESONANCE_MINGW_TARGET (i686-w64-mingw32 or x86_64-w64-mingw32), in its posix threads variant, whose C++
# library has std::mutex and std::thread.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${RESONANCE_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RESONANCE_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${RESONANCE_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RESONANCE_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Libraries and packages come only from the mingw tree; header-only inputs and data files (stb, the font) are
# found on the build machine, and the build takes care never to put the build machine's /usr/include on the
# compiler's path.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# The tests are Windows programs: CTest runs them through Wine in a private prefix of the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine_run.sh)
