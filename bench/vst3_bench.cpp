// What the VST 3 edition costs: its process call against the VST 2 library's processReplacing on the same block,
// both modules loaded as a host loads them, at the default settings with noise in; then a VST 3 block that carries
// one parameter change at an odd offset, so the block is processed in two slices. The table at the end gives each
// VST 3 case's time over VST 2's, medians of rounds run in turn, so both meet the same load.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>

#include "open_library.h"
#include "rounds_against_vst2.h"
#include "stereo_noise.h"
#include "vst2_reference.h"
#include "vst3_processing.h"

namespace {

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
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 4096, kBenchRate};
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
  void run(StereoNoise& audio, std::size_t frames, bool change) {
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

void Vst3Process(benchmark::State& state) { runEdition<Vst3>(state, false); }
void Vst3ProcessOneChangeInsideTheBlock(benchmark::State& state) { runEdition<Vst3>(state, true); }

}  // namespace

BENCHMARK(Vst2ProcessReplacing)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Vst3Process)->Arg(64)->Arg(512)->Arg(2048);
BENCHMARK(Vst3ProcessOneChangeInsideTheBlock)->Arg(64)->Arg(512)->Arg(2048);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatiosAgainstVst2<Vst3>({"VST 3 process", "VST 3 ns/f", "+change ns/f", "VST3/VST2", "+ch/VST2"});
  return 0;
}
