// The module's entry points: the factory, and the calls a host makes when it loads and unloads the module
// (ModuleEntry and ModuleExit on Linux, InitDll and ExitDll on Windows), which have nothing to set up.
#include "vst3_factory.h"

#if defined(_WIN32)
#include "module_instance.h"
#define RESONANCE_EXPORT extern "C"
#else
#define RESONANCE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

ResonanceFactory factory;

}  // namespace

// Any thread.
RESONANCE_EXPORT vst3::IPluginFactory* VST3_CALL GetPluginFactory() { return &factory; }

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  hInstance = instance;
  return TRUE;
}

RESONANCE_EXPORT bool VST3_CALL InitDll() { return true; }
RESONANCE_EXPORT bool VST3_CALL ExitDll() { return true; }
#else
// The loading thread; the handle is the module's own, which nothing needs.
RESONANCE_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) { return true; }
RESONANCE_EXPORT bool ModuleExit() { return true; }
#endif
