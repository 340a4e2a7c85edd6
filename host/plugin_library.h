// A VST 2 plug-in library opened with dlopen, and its entry point.
#pragma once

#include <string>

#include "aeffect.h"

// Main thread only: loading and unloading a library is not safe against a running plug-in.
class PluginLibrary {
 public:
  // Throws HostError naming the file and dlerror()'s text when the library cannot be used.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return filePath; }
  // VSTPluginMain when the library exports it, otherwise main.
  VstPluginMainProc entry() const { return entryPoint; }

 private:
  std::string filePath;
  void* handle = nullptr;
  VstPluginMainProc entryPoint = nullptr;
};
