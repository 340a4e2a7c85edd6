// Loads a plug-in library as a host does; a benchmark without its library has nothing to measure, so it stops.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

inline void* openLibrary(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(1);
  }
  return library;
}
