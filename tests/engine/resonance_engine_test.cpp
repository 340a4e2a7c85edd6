// ResonanceEngine on its own, with no effect around it, matches the plain transcription; and a
// transposition change or a suspend made on another thread while the audio thread runs hands the
// next block silent lines.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "lockstep.h"
#include "resonance_engine.h"

class EngineAloneMatches : public testing::TestWithParam<EngineVectors> {};

TEST_P(EngineAloneMatches, TheTranscription) {
  if (GetParam() == EngineVectors::widest) SKIP_WITHOUT_THE_WIDE_KERNEL();
  for (unsigned seed = 300; seed <= 303; ++seed) {
    Lockstep s(engineAlone(GetParam()), seed);
    EXPECT_TRUE(randomSession(s, seed, 300, seed % 2 == 1, seed == 303));
  }
}

INSTANTIATE_TEST_SUITE_P(Vectors, EngineAloneMatches, testing::Values(EngineVectors::portable, EngineVectors::widest),
                         vectorsName);

namespace {

// The Damp value whose filters have no loss at all (a coefficient of exactly 1): each string's
// filter then passes on the very sample it reads, so a silent line makes a silent string at once.
float dampWithNoLoss() {
  ResonanceEngine probe;
  float above = -0.01f, atOrBelow = 0.0f;  // the coefficient falls as Damp rises
  for (int i = 0; i < 64; ++i) {
    const float middle = 0.5f * (above + atOrBelow);
    probe.setDamp(middle);
    (probe.settings().damping > 1.0f ? above : atOrBelow) = middle;
  }
  return atOrBelow;
}

bool silent(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0.0f || b[i] != 0.0f) return false;
  return true;
}

}  // namespace

TEST(Threads, AChangeFromAnotherThreadGivesTheNextBlockSilentLines) {
  const float noLoss = dampWithNoLoss();
  {
    ResonanceEngine probe;
    probe.setDamp(noLoss);
    ASSERT_EQ(probe.settings().damping, 1.0f);
  }
  struct Case {
    const char* name;
    std::function<void(FakeHost&)> change;
  };
  const Case cases[] = {
      {"transposition change", [](FakeHost& h) { h.setParameter(kTranspose, 0.75f); }},
      {"suspend", [](FakeHost& h) { h.dispatch(effMainsChanged, 0, 0); }},
  };
  for (const Case& c : cases) {
    for (const VstInt32 frames : {48, 500}) {
      FakeHost host;
      host.setParameter(kMix, 1.0f);
      host.setParameter(kDecay, 1.0f);
      host.setParameter(kDamp, noLoss);
      std::vector<float> noiseL(512), noiseR(512), outL(512), outR(512);
      for (size_t i = 0; i < noiseL.size(); ++i)
        noiseL[i] = float(std::sin(0.37 * double(i))), noiseR[i] = float(std::cos(0.11 * double(i)));
      float* noise[2] = {noiseL.data(), noiseR.data()};
      float* out[2] = {outL.data(), outR.data()};
      for (int b = 0; b < 20; ++b) host.processReplacing(noise, out, 512);
      // Bypassed, nothing new enters the strings: the lines only ever hold their own ringing.
      host.setParameter(kBypass, 1.0f);

      std::atomic<bool> changed{false};
      std::atomic<int> blocksRun{0};
      int blocksAfter = 0, silentAfter = 0, ringingBefore = 0;
      std::thread audio([&] {
        std::vector<float> silenceL(frames), silenceR(frames), left(frames), right(frames);
        float* in[2] = {silenceL.data(), silenceR.data()};
        float* o[2] = {left.data(), right.data()};
        for (int b = 0; b < 100000 && blocksAfter < 20; ++b) {
          const bool after = changed.load(std::memory_order_acquire);
          host.processReplacing(in, o, frames);
          blocksRun.fetch_add(1, std::memory_order_release);
          if (after) {
            ++blocksAfter;
            silentAfter += silent(left, right);
          } else if (b < 3) {
            ringingBefore += !silent(left, right);
          }
        }
      });
      while (blocksRun.load(std::memory_order_acquire) < 3) std::this_thread::yield();
      c.change(host);
      changed.store(true, std::memory_order_release);
      audio.join();
      EXPECT_EQ(ringingBefore, 3) << c.name << ": the strings ring until the change";
      EXPECT_EQ(blocksAfter, 20) << c.name;
      EXPECT_EQ(silentAfter, blocksAfter) << c.name << ", blocks of " << frames;
    }
  }
}
