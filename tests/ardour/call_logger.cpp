// A stand-in plug-in library that loads the real one and writes every call a host makes to it,
// one line each, to the file named by RESONANCE_CALL_LOG; the library it forwards to is named by
// RESONANCE_CALL_TARGET. It shows what a host we did not write does before and during a render.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "aeffect.h"
#include "call_log.h"

namespace {

AEffectDispatcherProc realDispatcher = nullptr;
AEffectProcessProc realProcess = nullptr;
AEffectProcessProc realProcessReplacing = nullptr;
AEffectSetParameterProc realSetParameter = nullptr;
AEffectGetParameterProc realGetParameter = nullptr;

// The largest magnitude among the input samples: tells silence from programme material.
float peak(float** channels, VstInt32 count, VstInt32 frames) {
  float result = 0.0f;
  for (VstInt32 c = 0; c < count; ++c)
    for (VstInt32 i = 0; i < frames; ++i) result = std::fmax(result, std::fabs(channels[c][i]));
  return result;
}

VstIntPtr VSTCALLBACK dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
  if (opcode == effCanDo && ptr)
    note("%p dispatcher %d %d %ld %.9g canDo:%s\n", static_cast<void*>(effect), opcode, index,
         static_cast<long>(value), opt, static_cast<const char*>(ptr));
  else
    note("%p dispatcher %d %d %ld %.9g\n", static_cast<void*>(effect), opcode, index, static_cast<long>(value), opt);
  return realDispatcher(effect, opcode, index, value, ptr, opt);
}

void VSTCALLBACK process(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  note("%p process %d %.9g\n", static_cast<void*>(effect), frames, peak(inputs, effect->numInputs, frames));
  realProcess(effect, inputs, outputs, frames);
}

void VSTCALLBACK processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  note("%p processReplacing %d %.9g\n", static_cast<void*>(effect), frames, peak(inputs, effect->numInputs, frames));
  realProcessReplacing(effect, inputs, outputs, frames);
}

void VSTCALLBACK setParameter(AEffect* effect, VstInt32 index, float value) {
  note("%p setParameter %d %.9g\n", static_cast<void*>(effect), index, value);
  realSetParameter(effect, index, value);
}

float VSTCALLBACK getParameter(AEffect* effect, VstInt32 index) {
  float value = realGetParameter(effect, index);
  note("%p getParameter %d %.9g\n", static_cast<void*>(effect), index, value);
  return value;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  const char* target = std::getenv("RESONANCE_CALL_TARGET");
  void* library = target ? dlopen(target, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!library) return nullptr;
  auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
  AEffect* effect = entry ? entry(audioMaster) : nullptr;
  note("%p main\n", static_cast<void*>(effect));
  if (!effect) return nullptr;
  realDispatcher = effect->dispatcher;
  realProcess = effect->process;
  realProcessReplacing = effect->processReplacing;
  realSetParameter = effect->setParameter;
  realGetParameter = effect->getParameter;
  effect->dispatcher = dispatcher;
  effect->process = process;
  effect->processReplacing = processReplacing;
  effect->setParameter = setParameter;
  effect->getParameter = getParameter;
  return effect;
}
