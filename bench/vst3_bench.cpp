// What the VST 3 edition costs: its process call against the VST 2 library's processReplacing on the same block,
// both modules loaded as a host loads them, at the default settings with noise in; then a VST 3 block that carries
// one parameter change at an odd offset, so the block is processed in two slices. The table at the end gives each
// VST 3 case's time over VST 2's, medians of rounds run in turn, so both meet the same load.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "aeffect.h"
#include "vst3_processing.h"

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

// One point of one parameter: the smallest host's changes for a block.
class OnePoint final : public vst3::IParamValueQueue, public vst3::IParameterChanges {
 public:
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID, void** object) override {
    *object = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override { return 1; }
  vst3::ParamID VST3_CALL getParameterId() override { return 2; }
  vst3::int32 VST3_CALL getPointCount() override { return 1; }
  vst3::tresult VST3_CALL getPoint(vst3::int32, vst3::int32& sampleOffset, vst3::ParamValue& point) override {
    sampleOffset = offset;
    point = value;
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL addPoint(vst3::int32, vst3::ParamValue, vst3::int32&) override { return vst3::kResultFalse; }
  vst3::int32 VST3_CALL getParameterCount() override { return 1; }
  vst3::IParamValueQueue* VST3_CALL getParameterData(vst3::int32) override { return this; }
  vst3::IParamValueQueue* VST3_CALL addParameterData(const vst3::ParamID&, vst3::int32&) override { return nullptr; }
  vst3::int32 offset = 0;
  double value = 0.25;
};

// The module loaded, its factory's class made, set up, active and processing.
class Vst3 {
 public:
  Vst3() {
    static void* library = openLibrary(RESONANCE_VST3_MODULE);
    static const bool ready = [] {
      auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
      return entry && entry(library);
    }();
    auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(dlsym(library, "GetPluginFactory"));
    vst3::IPluginFactory* factory = ready && getFactory ? getFactory() : nullptr;
    vst3::PClassInfo info{};
    void* object = nullptr;
    if (!factory || factory->getClassInfo(0, &info) != vst3::kResultOk ||
        factory->createInstance(info.cid, vst3::kIComponentIid.data(), &object) != vst3::kResultOk)
      std::exit(1);
    component = static_cast<vst3::IComponent*>(object);
    component->initialize(nullptr);
    component->queryInterface(vst3::kIAudioProcessorIid.data(), reinterpret_cast<void**>(&processor));
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 4096, kRate};
    if (!processor || processor->setupProcessing(setup) != vst3::kResultOk) std::exit(1);
    component->setActive(1);
    processor->setProcessing(1);
  }
  ~Vst3() {
    processor->setProcessing(0);
    component->setActive(0);
    processor->release();
    component->terminate();
    component->release();
  }
  // `change`: one point for Decay at an odd offset inside the block, between 25 and 26 %.
  void run(Noise& audio, std::size_t frames, bool change) {
    float* in[2] = {audio.left.data(), audio.right.data()};
    float* out[2] = {audio.outLeft.data(), audio.outRight.data()};
    vst3::AudioBusBuffers input{};
    input.numChannels = 2;
    input.channelBuffers32 = in;
    vst3::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = out;
    point.offset = static_cast<vst3::int32>(frames / 3) | 1;
    point.value = point.value == 0.25 ? 0.26 : 0.25;
    vst3::ProcessData data{};
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = static_cast<vst3::int32>(frames);
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = change ? static_cast<vst3::IParameterChanges*>(&point) : nullptr;
    processor->process(data);
  }

 private:
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  OnePoint point;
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

void runVst3(benchmark::State& state, bool change) {
  Vst3 vst3;
  const auto frames = static_cast<std::size_t>(state.range(0));
  Noise audio(frames);
  for (auto _ : state) {
    vst3.run(audio, frames, change);
    benchmark::DoNotOptimize(audio.outLeft.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

void Vst3Process(benchmark::State& state) { runVst3(state, false); }
void Vst3ProcessOneChangeInsideTheBlock(benchmark::State& state) { runVst3(state, true); }

// Rounds of each case in turn, so that a change of the machine's load falls on all of them alike; the median of
// each case's round times.
void printRatios() {
  constexpr int kRounds = 31;
  constexpr int kBlocks = 200;
  std::printf("\nVST 3 process against VST 2 processReplacing (median of %d interleaved rounds of %d blocks)\n",
              kRounds, kBlocks);
  std::printf("%8s %12s %12s %12s %10s %10s\n", "frames", "VST 2 ns/f", "VST 3 ns/f", "+change ns/f", "VST3/VST2",
              "+ch/VST2");
  for (std::size_t frames : {64u, 512u, 2048u}) {
    Vst2 vst2;
    Vst3 vst3;
    Noise audio(frames);
    std::vector<double> times[3];
    for (int round = 0; round < kRounds; ++round) {
      for (int which = 0; which < 3; ++which) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < kBlocks; ++b) {
          if (which == 0) vst2.run(audio, frames);
          else vst3.run(audio, frames, which == 2);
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
BENCHMARK(Vst3Process)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Vst3ProcessOneChangeInsideTheBlock)->Arg(64)->Arg(512)->Arg(2048);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatios();
  return 0;
}
