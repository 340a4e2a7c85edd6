# Cross-builds the 32-bit Windows library (build-win32/, `make win32`):
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(RESONANCE_MINGW_TARGET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
