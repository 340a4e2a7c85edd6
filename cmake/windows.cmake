# What a Windows build adds to the common settings, for either bitness (cmake/mingw-w64-i686.cmake or
# cmake/mingw-w64-x86_64.cmake selects the compiler).

# The resource compiler puts the editor's pictures into the library.
enable_language(RC)

# A static runtime, so the library imports only from KERNEL32, USER32, GDI32 and msvcrt: no libgcc, libstdc++ or
# winpthread DLL has to travel with it.
add_link_options(-static)
# No link time in the PE header: the same sources give the same library whenever they are linked.
add_link_options(-Wl,--no-insert-timestamp)

# Every aligned vector move is assembled in its unaligned form, which costs nothing on aligned data, so no spill or
# local of the wide audio path can fault whatever the compiler assumed about the stack. A 32-bit Windows host may
# call with the stack aligned to 4 bytes only, and GCC does not always keep the 32-byte alignment that its aligned
# 256-bit moves need there. The 64-bit convention promises 16 bytes at every call, never 32, and GCC cannot
# realign a 64-bit Windows frame (GCC bug 54412). Debian's mingw-w64 compiler carries a patch that emits the
# unaligned forms itself (Debian bug 939559), but the library must not depend on one distribution's compiler.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# The stb headers live in the build machine's /usr/include, which must never reach the cross-compiler's include
# path: the kit finds them through a folder that holds only them.
if(NOT STB_INCLUDE_DIR)
  find_path(resonance_stb_host_dir stb/stb_image.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT resonance_stb_host_dir)
    message(FATAL_ERROR "stb headers not found; install libstb-dev (tools/deps.sh build)")
  endif()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stb-include)
  file(CREATE_LINK ${resonance_stb_host_dir}/stb ${CMAKE_BINARY_DIR}/stb-include/stb SYMBOLIC)
  set(STB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/stb-include CACHE PATH "stb headers for the Windows build" FORCE)
endif()

# GoogleTest built from the sources Debian ships (libgtest-dev), with the same compiler.
function(resonance_windows_googletest)
  set(googletest_source /usr/src/googletest)
  if(NOT EXISTS ${googletest_source}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${googletest_source}; install libgtest-dev")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own warnings are not ours to fix.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endfunction()
