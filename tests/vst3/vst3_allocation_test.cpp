// The VST 3 process call allocates nothing: a counting operator new sees no call while the module processes blocks
// of every length with changes of every parameter at offsets inside them (a transposition and a program among
// them) and reports a program's values back to the host, through a mono input too.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_window.h"
#include "vst3_test_host.h"

namespace {

constexpr vst3::ParamID kProgramId = 100;

TEST(Vst3Allocations, NoneInProcess) {
  Vst3Module module(RESONANCE_VST3_MODULE);
  Vst3Instance plugin(module);
  plugin.start(48000.0);
  std::vector<float> left(4096, 0.25f), right(4096, -0.25f), outL(4096), outR(4096);
  float* outs[2] = {outL.data(), outR.data()};
  // The host's change lists are made before the window: they are the host's memory.
  std::vector<ParameterChanges> blocks(40);
  std::vector<ParameterChanges> reported(40);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    for (vst3::ParamID id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, kProgramId})
      blocks[b].add(id, static_cast<vst3::int32>((b * 7 + id * 13) % 61) | 1, ((b + id) % 5) / 4.0);
    // The host's queues for what the plug-in reports, with room for its points.
    for (vst3::ParamID id = 0; id < 7; ++id) reported[b].add(id, 0, 0.0);
    for (PointQueue& q : reported[b].queues) q.points.clear(), q.points.reserve(4);
  }

  AllocationWindow window;
  const vst3::int32 frames[] = {1, 16, 64, 512, 4096};
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const vst3::int32 n = frames[b % 5];
    const bool mono = b % 3 == 0;
    float* in[2] = {left.data(), right.data()};
    vst3::AudioBusBuffers input{};
    input.numChannels = mono ? 1 : 2;
    input.channelBuffers32 = in;
    vst3::AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = outs;
    vst3::ProcessData data{};
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = n;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = &blocks[b];
    data.outputParameterChanges = &reported[b];
    ASSERT_EQ(plugin.processor->process(data), vst3::kResultOk);
  }
  EXPECT_EQ(window.count(), 0);
  // The counter sees the module's allocations: a new instance's.
  const long before = window.count();
  { Vst3Instance another(module); }
  EXPECT_GT(window.count(), before);
}

}  // namespace
