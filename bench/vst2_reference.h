// The VST 2 library as the yardstick the other editions are measured against: loaded with dlopen, at the
// benchmarks' rate, resumed, processing a block of noise with processReplacing.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>

#include "aeffect.h"
#include "open_library.h"
#include "stereo_noise.h"

constexpr double kBenchRate = 48000.0;

class Vst2Reference {
 public:
  static VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
  }

  explicit Vst2Reference(const char* path) {
    void* library = openLibrary(path);
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    effect = entry(hostCallback);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kBenchRate));
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  ~Vst2Reference() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
  Vst2Reference(const Vst2Reference&) = delete;
  Vst2Reference& operator=(const Vst2Reference&) = delete;

  void run(StereoNoise& audio, std::size_t frames) {
    float* in[2] = {audio.left.data(), audio.right.data()};
    float* out[2] = {audio.outLeft.data(), audio.outRight.data()};
    effect->processReplacing(effect, in, out, static_cast<VstInt32>(frames));
  }

 private:
  AEffect* effect;
};

// The reference case every edition's benchmark program registers beside its own.
inline void Vst2ProcessReplacing(benchmark::State& state) {
  Vst2Reference vst2(RESONANCE_PLUGIN_PATH);
  const auto frames = static_cast<std::size_t>(state.range(0));
  StereoNoise audio(frames);
  for (auto _ : state) {
    vst2.run(audio, frames);
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}
