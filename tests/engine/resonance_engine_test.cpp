// ResonanceEngine on its own, with no effect around it, matches the plain transcription; and a
// transposition change or a suspend made on another thread lands whole before the audio thread's next block.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

bool silent(const std::vector<float>& a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0.0f || b[i] != 0.0f) return false;
  return true;
}

// Strings ringing long and bypassed, so the lines only ever hold their own ringing.
void ring(FakeHost& host) {
  host.setParameter(kMix, 1.0f);
  host.setParameter(kDecay, 1.0f);
  host.setParameter(kDamp, 0.0f);
  std::vector<float> noiseL(512), noiseR(512), outL(512), outR(512);
  for (size_t i = 0; i < noiseL.size(); ++i)
    noiseL[i] = float(std::sin(0.37 * double(i))), noiseR[i] = float(std::cos(0.11 * double(i)));
  float* noise[2] = {noiseL.data(), noiseR.data()};
  float* out[2] = {outL.data(), outR.data()};
  for (int b = 0; b < 20; ++b) host.processReplacing(noise, out, 512);
  host.setParameter(kBypass, 1.0f);
}

}  // namespace

// A suspend made while the audio thread runs: every block processed after the call returns is silent, the
// strings rewound and their filters emptied.
TEST(Threads, ASuspendFromAnotherThreadGivesTheNextBlockSilentStrings) {
  for (const VstInt32 frames : {48, 500}) {
    FakeHost host;
    ring(host);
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
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (blocksRun.load(std::memory_order_acquire) < 3 && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
    host.dispatch(effMainsChanged, 0, 0);
    changed.store(true, std::memory_order_release);
    audio.join();
    EXPECT_EQ(ringingBefore, 3) << "the strings ring until the suspend";
    EXPECT_EQ(blocksAfter, 20);
    EXPECT_EQ(silentAfter, blocksAfter) << "blocks of " << frames;
  }
}

// A transposition change or a suspend made on another thread between two blocks of the audio thread's gives
// the next blocks exactly what the same change made on the audio thread gives: the cleared lines and the new
// tuning are handed over whole.
TEST(Threads, AChangeFromAnotherThreadLandsAsOneFromTheAudioThread) {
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
      FakeHost host, twin;
      ring(host);
      ring(twin);
      std::atomic<int> stage{0};  // 1: the audio thread waits for the change, 2: it is made
      std::vector<float> heard, twinHeard;
      auto blocks = [&](FakeHost& h, std::vector<float>& into, bool waitForChange) {
        std::vector<float> silenceL(frames), silenceR(frames), left(frames), right(frames);
        float* in[2] = {silenceL.data(), silenceR.data()};
        float* o[2] = {left.data(), right.data()};
        for (int b = 0; b < 12; ++b) {
          if (b == 3 && waitForChange) {
            stage.store(1, std::memory_order_release);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (stage.load(std::memory_order_acquire) != 2 && std::chrono::steady_clock::now() < limit)
              std::this_thread::yield();
          } else if (b == 3) {
            c.change(h);
          }
          h.processReplacing(in, o, frames);
          into.insert(into.end(), left.begin(), left.end());
          into.insert(into.end(), right.begin(), right.end());
        }
      };
      std::thread audio([&] { blocks(host, heard, true); });
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (stage.load(std::memory_order_acquire) != 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
      c.change(host);
      stage.store(2, std::memory_order_release);
      audio.join();
      blocks(twin, twinHeard, false);
      EXPECT_TRUE(heard == twinHeard) << c.name << ", blocks of " << frames;
    }
  }
}
