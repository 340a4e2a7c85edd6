// The library's one export, clap_entry, and the plug-in factory behind it: one plug-in, Resonance.
#include <cstring>
#include <new>

#include "clap_abi.h"
#include "resonance_clap.h"

#if defined(_WIN32)
#include "module_instance.h"
#define RESONANCE_CLAP_EXPORT extern "C" __declspec(dllexport)
#else
#define RESONANCE_CLAP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// The plug-in's id: hosts file sessions and presets under it, so it never changes.
constexpr char kPluginId[] = "org.resonance-project.resonance";

const char* const kFeatures[] = {"audio-effect", "reverb", "stereo", nullptr};

const clap_plugin_descriptor kDescriptor = {
    kClapVersion, kPluginId, "Resonance", "The Resonance project", "", "", "", RESONANCE_VERSION,
    "Twelve sympathetically ringing strings", kFeatures};

std::uint32_t CLAP_CALL pluginCount(const clap_plugin_factory*) { return 1; }

const clap_plugin_descriptor* CLAP_CALL pluginDescriptor(const clap_plugin_factory*, std::uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}

// Any thread. Null for another id, a host of an incompatible version, or no memory.
const clap_plugin* CLAP_CALL createPlugin(const clap_plugin_factory*, const clap_host* host, const char* id) {
  if (!host || !clapVersionIsCompatible(host->clap_version) || !id || std::strcmp(id, kPluginId) != 0)
    return nullptr;
  try {
    return (new ResonanceClap(host, &kDescriptor))->record();
  } catch (...) {
    return nullptr;
  }
}

const clap_plugin_factory kFactory = {pluginCount, pluginDescriptor, createPlugin};

// Any thread. The library keeps nothing of its own between init and deinit.
bool CLAP_CALL entryInit(const char*) { return true; }
void CLAP_CALL entryDeinit() {}
const void* CLAP_CALL entryFactory(const char* id) {
  return id && std::strcmp(id, kClapPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  hInstance = instance;
  return TRUE;
}
#endif

RESONANCE_CLAP_EXPORT const clap_plugin_entry clap_entry = {kClapVersion, entryInit, entryDeinit, entryFactory};
