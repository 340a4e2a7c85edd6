/*
 * Loads a shared library and resolves its entry point once, in the constructor. The handle stays
 * open for the object's lifetime, so effects made from it must be destroyed first.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include "host_error.h"

namespace {

std::string lastDlError() {
  const char* text = dlerror();
  return text != nullptr ? text : "no reason given";
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : filePath(path) {
  // A name without a slash would make dlopen search the library path instead of opening this file.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  dlerror();
  // RTLD_NOW makes unresolved symbols fail here, not later during audio.
  handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw HostError("cannot load plug-in '" + path + "': " + lastDlError());
  }
  for (const char* name : {"VSTPluginMain", "main"}) {
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol != nullptr) {
      entryPoint = reinterpret_cast<VstPluginMainProc>(symbol);
      return;
    }
  }
  const std::string reason = lastDlError();
  // The reason is copied first, as dlclose may replace it; the destructor does not run after a
  // throwing constructor.
  dlclose(handle);
  throw HostError("'" + path + "' is not a VST 2 plug-in: it exports neither VSTPluginMain nor main (" + reason +
                  ")");
}

PluginLibrary::~PluginLibrary() { dlclose(handle); }
