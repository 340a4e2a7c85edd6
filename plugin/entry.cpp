// The library's entry points: the host calls VSTPluginMain (or main) with its callback and gets
// the record of one new effect.
#include "resonance_effect.h"

#if defined(_WIN32)
#include "module_instance.h"
#define RESONANCE_EXPORT extern "C"
#else
#define RESONANCE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  hInstance = instance;
  return TRUE;
}
#endif

// Host's user-interface thread. Returns null when the host does not answer audioMasterVersion or
// the effect cannot be built; no exception reaches the host.
RESONANCE_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
  if (!audioMaster || !audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f)) return nullptr;
  try {
    return (new ResonanceEffect(audioMaster))->getAeffect();
  } catch (...) {
    return nullptr;
  }
}

#if !defined(_WIN32)
// Older Linux hosts look for `main`. C++ reserves that name for the program's own entry, so the
// symbol is given to a function of another name by an assembler label.
RESONANCE_EXPORT AEffect* resonanceMain(audioMasterCallback audioMaster) __asm__("main");
AEffect* resonanceMain(audioMasterCallback audioMaster) { return VSTPluginMain(audioMaster); }
#endif
