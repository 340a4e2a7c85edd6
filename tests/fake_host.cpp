/*
 * Library access is reduced to four small functions with one version per platform, and the rest is
 * the same everywhere. The constructor resolves the entry point, calls it and writes this host
 * into the returned record's user field, which is how later callbacks find their way back to the
 * right object. Calls into the plug-in go through the record, so they need an effect that loaded
 * and has not been closed.
 */
#include "fake_host.h"

#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
#if defined(_WIN32)
void* openLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* findSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string loadError() { return "LoadLibrary: error " + std::to_string(GetLastError()); }
#else
// RTLD_NOW makes an unresolved symbol fail here, where loadError can report it, not in the middle
// of a test.
void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(void* library, const char* name) { return dlsym(library, name); }
void closeLibrary(void* library) { dlclose(library); }
std::string loadError() { return std::string("dlopen: ") + dlerror(); }
#endif

// The plug-in calls back before its record exists (audioMasterVersion from the entry point), so
// the host being constructed is found through this pointer rather than through the record.
thread_local FakeHost* hostBeingLoaded = nullptr;
}  // namespace

FakeHost::FakeHost(const std::string& libraryPath, VstIntPtr version) : version_(version) {
  library_ = openLibrary(libraryPath);
  if (!library_) throw std::runtime_error(loadError());
  auto entry = reinterpret_cast<VstPluginMainProc>(findSymbol(library_, "VSTPluginMain"));
  if (!entry) entry = reinterpret_cast<VstPluginMainProc>(findSymbol(library_, "main"));
  if (!entry) throw std::runtime_error("no entry point");
  hostBeingLoaded = this;
  effect_ = entry(callback);
  hostBeingLoaded = nullptr;
  // A refused start leaves effect_ null; the host still constructs, and the destructor then only
  // unloads the library.
  if (effect_) {
    userAtLoad = effect_->user;
    effect_->user = this;
  }
}

FakeHost::~FakeHost() {
  close();
  if (library_) closeLibrary(library_);
}

void FakeHost::close() {
  // Makes a second close harmless: after an explicit close, the destructor sends no further
  // effClose and closeAnswer keeps its value.
  if (!effect_) return;
  closeAnswer = effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
  effect_ = nullptr;
}

VstIntPtr FakeHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  ++callsMade;
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string FakeHost::text(VstInt32 opcode, VstInt32 index, char fill) {
  char buffer[256];
  std::memset(buffer, fill, sizeof buffer);
  // Ends the string even if the plug-in writes nothing; the result is then 255 fill characters.
  buffer[sizeof buffer - 1] = 0;
  dispatch(opcode, index, 0, buffer);
  return buffer;
}

VstIntPtr VSTCALLBACK FakeHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                         void* /*ptr*/, float opt) {
  FakeHost* host = effect && effect->user ? static_cast<FakeHost*>(effect->user) : hostBeingLoaded;
  if (!host) return 0;
  host->opcodesReceived.push_back(opcode);
  switch (opcode) {
    case audioMasterVersion:
      return host->version_;
    case audioMasterAutomate:
      host->automation.push_back({index, opt});
      return 0;
    case audioMasterSizeWindow:
      host->sizeRequests.emplace_back(index, static_cast<int>(value));
      return host->sizeAnswer;
    default:
      return 0;
  }
}
