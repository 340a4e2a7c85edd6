// The effect core as an edition meets it: every change reaches its observer in the order made, and a block
// processed in slices with values set between them sounds as blocks split there.
#include <gtest/gtest.h>

#include <vector>

#include "parameter_observer.h"
#include "resonance_core.h"
#include "stereo.h"

namespace {

struct Heard : ParameterObserver {
  void parameterChanged(std::int32_t index, float value) override { changes.push_back({index, value}); }
  struct Change {
    std::int32_t index;
    float value;
    bool operator==(const Change& other) const { return index == other.index && value == other.value; }
  };
  std::vector<Change> changes;
};

}  // namespace

TEST(EffectCore, TheObserverHearsEveryChangeInOrder) {
  ResonanceCore core;
  Heard heard;
  core.setObserver(&heard);
  core.setParameter(8, 0.7f);   // stores nothing, still heard
  core.setParameter(kBypass, 1.0f);
  core.suspend();               // the lamp: kBypass with the host's value
  core.resume();
  core.setProgram(3);           // its seven values, 0 to 6
  core.setProgram(6);           // no such program: nothing
  const std::vector<Heard::Change> expected = {
      {8, 0.7f}, {kBypass, 1.0f}, {kBypass, 1.0f}, {kBypass, 1.0f},
      {0, 0.5f}, {1, 0.25f},      {2, 0.6f},       {3, 0.75f}, {4, 0.25f}, {5, 0.5f}, {6, 0.0f},
  };
  EXPECT_TRUE(heard.changes == expected);
  core.setObserver(nullptr);
}

TEST(EffectCore, SlicesWithValuesBetweenThemSoundAsSplitBlocks) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> cuts;  // where the values change, in frames from the block's start
  };
  const Case cases[] = {
      {"one slice", {}}, {"at the first frame", {0}}, {"twice inside", {17, 300}}, {"at the last frame", {511}},
  };
  for (const Case& c : cases) {
    Stereo in(512), sliced(512), split(512);
    for (std::size_t n = 0; n < in.size(); ++n) in.left[n] = in.right[n] = (n % 64) < 8 ? 0.5f : 0.0f;
    ResonanceCore a, b;
    std::uint32_t done = 0;
    float decay = 0.3f;
    for (std::uint32_t cut : c.cuts) {
      a.processSlice(in.ptr(), sliced.ptr(), done, cut - done);
      a.setParameter(kDecay, decay);
      float* inputs[2] = {in.left.data() + done, in.right.data() + done};
      float* outputs[2] = {split.left.data() + done, split.right.data() + done};
      b.processReplacing(inputs, outputs, static_cast<std::int32_t>(cut - done));
      b.setParameter(kDecay, decay);
      decay += 0.2f;
      done = cut;
    }
    a.processSlice(in.ptr(), sliced.ptr(), done, 512 - done);
    float* inputs[2] = {in.left.data() + done, in.right.data() + done};
    float* outputs[2] = {split.left.data() + done, split.right.data() + done};
    b.processReplacing(inputs, outputs, static_cast<std::int32_t>(512 - done));
    EXPECT_TRUE(sliced.left == split.left && sliced.right == split.right) << c.what;
  }
}
