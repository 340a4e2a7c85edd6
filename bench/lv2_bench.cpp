// What the LV2 wrapper costs: its run against the VST 2 library's processReplacing on the same
// block, both binaries loaded as a host loads them, at the default settings with noise in. A third
// case moves one control port every block, the wrapper's only work beyond passing the block on.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "aeffect.h"

namespace {

constexpr double kRate = 48000.0;

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

void* openLibrary(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(1);
  }
  return library;
}

struct Noise {
  explicit Noise(std::size_t frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < frames; ++i) left[i] = noise(rng), right[i] = noise(rng);
  }
  std::vector<float> left, right, outLeft, outRight;
};

void Vst2ProcessReplacing(benchmark::State& state) {
  static void* library = openLibrary(RESONANCE_PLUGIN_PATH);
  auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
  AEffect* effect = entry(hostCallback);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  const auto frames = static_cast<std::size_t>(state.range(0));
  Noise audio(frames);
  float* in[2] = {audio.left.data(), audio.right.data()};
  float* out[2] = {audio.outLeft.data(), audio.outRight.data()};
  for (auto _ : state) {
    effect->processReplacing(effect, in, out, static_cast<VstInt32>(frames));
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

// `movingPort`: a control port that changes every block (Decay, between 25 and 26 %), or -1.
void runLv2(benchmark::State& state, int movingPort) {
  static void* library = openLibrary(RESONANCE_LV2_BUNDLE "/resonance_lv2.so");
  auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2_descriptor"));
  const LV2_Descriptor* descriptor = entry(0);
  LV2_Handle handle = descriptor->instantiate(descriptor, kRate, RESONANCE_LV2_BUNDLE, nullptr);
  // The defaults: Output 0 dB, Mix, Decay and Damp 25 %, the rest 0.
  float controls[8] = {0.0f, 25.0f, 25.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (uint32_t k = 0; k < 8; ++k) descriptor->connect_port(handle, k, &controls[k]);
  const auto frames = static_cast<std::size_t>(state.range(0));
  Noise audio(frames);
  descriptor->connect_port(handle, 8, audio.left.data());
  descriptor->connect_port(handle, 9, audio.right.data());
  descriptor->connect_port(handle, 10, audio.outLeft.data());
  descriptor->connect_port(handle, 11, audio.outRight.data());
  descriptor->activate(handle);
  for (auto _ : state) {
    if (movingPort >= 0) controls[movingPort] = controls[movingPort] == 25.0f ? 26.0f : 25.0f;
    descriptor->run(handle, static_cast<uint32_t>(frames));
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  descriptor->deactivate(handle);
  descriptor->cleanup(handle);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

void Lv2Run(benchmark::State& state) { runLv2(state, -1); }
void Lv2RunDecayMovingEveryBlock(benchmark::State& state) { runLv2(state, 2); }

}  // namespace

BENCHMARK(Vst2ProcessReplacing)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Lv2Run)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Lv2RunDecayMovingEveryBlock)->Arg(64)->Arg(512)->Arg(2048);

BENCHMARK_MAIN();
