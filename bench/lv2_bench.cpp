// What the LV2 wrapper costs: its run against the VST 2 library's processReplacing on the same
// block, both binaries loaded as a host loads them, at the default settings with noise in. A third
// case moves one control port every block, the wrapper's only work beyond passing the block on.
// Then what one more instance of each holds in resident memory, when its editor is never shown.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <lv2/core/lv2.h>

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <vector>

#include "aeffect.h"
#include "open_library.h"
#include "stereo_noise.h"
#include "vst2_reference.h"

namespace {

// `movingPort`: a control port that changes every block (Decay, between 25 and 26 %), or -1.
void runLv2(benchmark::State& state, int movingPort) {
  static void* library = openLibrary(RESONANCE_LV2_BUNDLE "/resonance_lv2.so");
  auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2_descriptor"));
  const LV2_Descriptor* descriptor = entry(0);
  LV2_Handle handle = descriptor->instantiate(descriptor, kBenchRate, RESONANCE_LV2_BUNDLE, nullptr);
  // The defaults: Output 0 dB, Mix, Decay and Damp 25 %, the rest 0.
  float controls[8] = {0.0f, 25.0f, 25.0f, 25.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (uint32_t k = 0; k < 8; ++k) descriptor->connect_port(handle, k, &controls[k]);
  const auto frames = static_cast<std::size_t>(state.range(0));
  StereoNoise audio(frames);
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

constexpr int kInstances = 50;

std::size_t residentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0, resident = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// In a child process of its own, so that neither the other case nor the benchmark's own memory counts: one
// instance made first (what the library sets up once, for any number of instances, is not counted), then
// kInstances more, as a host builds them: made, given the rate and the block size, switched on. Answers the
// resident bytes each of those added.
double residentPerInstance(const std::function<void()>& makeOne) {
  int report[2];
  if (pipe(report) != 0) return 0.0;
  const pid_t child = fork();
  if (child == 0) {
    makeOne();
    const std::size_t before = residentBytes();
    for (int i = 0; i < kInstances; ++i) makeOne();
    const double each = static_cast<double>(residentBytes() - before) / kInstances;
    const ssize_t written = write(report[1], &each, sizeof each);
    _exit(written == static_cast<ssize_t>(sizeof each) ? 0 : 1);
  }
  close(report[1]);
  double each = 0.0;
  if (read(report[0], &each, sizeof each) != static_cast<ssize_t>(sizeof each)) each = 0.0;
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return each;
}

void reportMemory(benchmark::State& state, const std::function<void()>& makeOne) {
  double each = 0.0;
  for (auto _ : state) each = residentPerInstance(makeOne);
  state.counters["KiB_per_instance"] = each / 1024.0;
}

// The instances are never closed: the child ends with them.
void Vst2InstanceMemory(benchmark::State& state) {
  reportMemory(state, [] {
    static void* library = openLibrary(RESONANCE_PLUGIN_PATH);
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry(Vst2Reference::hostCallback);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kBenchRate));
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  });
}

void Lv2InstanceMemory(benchmark::State& state) {
  reportMemory(state, [] {
    static void* library = openLibrary(RESONANCE_LV2_BUNDLE "/resonance_lv2.so");
    auto entry = reinterpret_cast<const LV2_Descriptor* (*)(uint32_t)>(dlsym(library, "lv2_descriptor"));
    const LV2_Descriptor* descriptor = entry(0);
    LV2_Handle handle = descriptor->instantiate(descriptor, kBenchRate, RESONANCE_LV2_BUNDLE, nullptr);
    descriptor->activate(handle);
  });
}

}  // namespace

BENCHMARK(Vst2InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lv2InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Vst2ProcessReplacing)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Lv2Run)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Lv2RunDecayMovingEveryBlock)->Arg(64)->Arg(512)->Arg(2048);

BENCHMARK_MAIN();
