// The log that the stand-in plug-in libraries write: one line per call a host makes, appended to the
// file named by RESONANCE_CALL_LOG, and nothing when it is not set. Each line is flushed at once, so
// that a host that crashes or is killed still leaves what it did.
#pragma once

#include <cstdio>
#include <cstdlib>

inline std::FILE* callLogFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("RESONANCE_CALL_LOG");
    return path ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

template <typename... Args>
void note(const char* format, Args... args) {
  if (std::FILE* file = callLogFile()) {
    std::fprintf(file, format, args...);
    std::fflush(file);
  }
}
