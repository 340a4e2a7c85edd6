// What the CLAP edition costs: its process call against the VST 2 library's processReplacing on the same block,
// both libraries loaded as a host loads them, at the default settings with noise in; then a CLAP block that
// carries one parameter change at an odd offset, so the block is processed in two slices. The table at the end
// gives each CLAP case's time over VST 2's, medians of rounds run in turn, so both meet the same load.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "aeffect.h"
#include "clap_abi.h"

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

class Vst2 {
 public:
  Vst2() {
    static void* library = openLibrary(RESONANCE_PLUGIN_PATH);
    auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    effect = entry(hostCallback);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  ~Vst2() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
  void run(Noise& audio, std::size_t frames) {
    float* in[2] = {audio.left.data(), audio.right.data()};
    float* out[2] = {audio.outLeft.data(), audio.outRight.data()};
    effect->processReplacing(effect, in, out, static_cast<VstInt32>(frames));
  }

 private:
  AEffect* effect;
};

// The smallest host: no extension offered, one instance activated and processing.
class Clap {
 public:
  Clap() {
    static void* library = openLibrary(RESONANCE_CLAP_PATH);
    static const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
    static const bool ready = entry && entry->init(RESONANCE_CLAP_PATH);
    if (!ready) std::exit(1);
    const auto* factory = static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
    host = clap_host{kClapVersion, nullptr, "bench", "", "", "1", [](const clap_host*, const char*) -> const void* {
                       return nullptr;
                     },
                     [](const clap_host*) {}, [](const clap_host*) {}, [](const clap_host*) {}};
    plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
    if (!plugin || !plugin->init(plugin) || !plugin->activate(plugin, kRate, 1, 4096) ||
        !plugin->start_processing(plugin))
      std::exit(1);
  }
  ~Clap() {
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
  }
  // `change`: one value event for Decay at an odd offset inside the block, between 25 and 26 %.
  void run(Noise& audio, std::size_t frames, bool change) {
    float* in[2] = {audio.left.data(), audio.right.data()};
    float* out[2] = {audio.outLeft.data(), audio.outRight.data()};
    const clap_audio_buffer input = {in, nullptr, 2, 0, 0};
    clap_audio_buffer output = {out, nullptr, 2, 0, 0};
    decay.header = {sizeof decay, static_cast<std::uint32_t>(frames / 3) | 1u, kClapCoreEventSpace,
                    kClapEventParamValue, 0};
    decay.param_id = 2;
    decay.note_id = -1;
    decay.port_index = decay.channel = decay.key = -1;
    decay.value = decay.value == 0.25 ? 0.26 : 0.25;
    events.ctx = change ? &decay : nullptr;
    clap_process call{};
    call.steady_time = -1;
    call.frames_count = static_cast<std::uint32_t>(frames);
    call.audio_inputs = &input;
    call.audio_outputs = &output;
    call.audio_inputs_count = call.audio_outputs_count = 1;
    call.in_events = &events;
    call.out_events = &outEvents;
    plugin->process(plugin, &call);
  }

 private:
  clap_host host;
  const clap_plugin* plugin = nullptr;
  clap_event_param_value decay{};
  clap_input_events events{nullptr,
                           [](const clap_input_events* list) -> std::uint32_t { return list->ctx ? 1 : 0; },
                           [](const clap_input_events* list, std::uint32_t) {
                             return static_cast<const clap_event_header*>(list->ctx);
                           }};
  clap_output_events outEvents{nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};
};

void Vst2ProcessReplacing(benchmark::State& state) {
  Vst2 vst2;
  const auto frames = static_cast<std::size_t>(state.range(0));
  Noise audio(frames);
  for (auto _ : state) {
    vst2.run(audio, frames);
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

void runClap(benchmark::State& state, bool change) {
  Clap clap;
  const auto frames = static_cast<std::size_t>(state.range(0));
  Noise audio(frames);
  for (auto _ : state) {
    clap.run(audio, frames, change);
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

void ClapProcess(benchmark::State& state) { runClap(state, false); }
void ClapProcessOneChangeInsideTheBlock(benchmark::State& state) { runClap(state, true); }

// Rounds of each case in turn, so that a change of the machine's load falls on all of them alike; the median of
// each case's round times.
void printRatios() {
  constexpr int kRounds = 31;
  constexpr int kBlocks = 200;
  std::printf("\nCLAP process against VST 2 processReplacing (median of %d interleaved rounds of %d blocks)\n",
              kRounds, kBlocks);
  std::printf("%8s %12s %12s %12s %10s %10s\n", "frames", "VST 2 ns/f", "CLAP ns/f", "+event ns/f", "CLAP/VST2",
              "+ev/VST2");
  for (std::size_t frames : {64u, 512u, 2048u}) {
    Vst2 vst2;
    Clap clap;
    Noise audio(frames);
    std::vector<double> times[3];
    for (int round = 0; round < kRounds; ++round) {
      for (int which = 0; which < 3; ++which) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; ++b) {
          if (which == 0) vst2.run(audio, frames);
          else clap.run(audio, frames, which == 2);
          benchmark::DoNotOptimize(audio.outLeft.data());
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        times[which].push_back(took.count() / (kBlocks * static_cast<double>(frames)));
      }
    }
    double median[3];
    for (int which = 0; which < 3; ++which) {
      std::sort(times[which].begin(), times[which].end());
      median[which] = times[which][kRounds / 2];
    }
    std::printf("%8zu %12.2f %12.2f %12.2f %10.3f %10.3f\n", frames, median[0], median[1], median[2],
                median[1] / median[0], median[2] / median[0]);
  }
}

}  // namespace

BENCHMARK(Vst2ProcessReplacing)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(ClapProcess)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(ClapProcessOneChangeInsideTheBlock)->Arg(64)->Arg(512)->Arg(2048);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatios();
  return 0;
}
