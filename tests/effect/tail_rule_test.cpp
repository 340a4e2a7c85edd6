// The tail a host is told is never shorter than the strings actually ring: for every factory program, driven
// loud and then left alone, the output has gone below -90 dBFS before the tail less its half second of quiet ends.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine_drive.h"
#include "resonance_engine.h"
#include "resonance_program.h"
#include "tail_rule.h"

namespace {

constexpr float kRate = 44100.0f;

void setProgram(ResonanceEngine& engine, int program, float mix) {
  engine.setSampleRate(kRate);
  for (int k = 0; k < kNumProgramValues; ++k) driveEngine(engine, k, kFactoryPrograms[program].values[k]);
  driveEngine(engine, kMix, mix);
  engine.resetEngine();
}

// Seconds from the end of a loud second of input to the last output sample at or above -90 dBFS.
double measuredRing(ResonanceEngine& engine, std::uint32_t seed) {
  constexpr int kBlock = 512;
  std::vector<float> left(kBlock), right(kBlock);
  float* in[2] = {left.data(), right.data()};
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> full(-1.0f, 1.0f);
  const int loudBlocks = static_cast<int>(kRate) / kBlock;
  for (int b = 0; b < loudBlocks; ++b) {
    for (int i = 0; i < kBlock; ++i) left[i] = full(rng), right[i] = full(rng);
    engine.processReplacing(in, in, kBlock);
  }
  long long last = -1;
  const long long limit = static_cast<long long>(kLongestAutomaticTail * kRate);
  for (long long at = 0; at < limit; at += kBlock) {
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    engine.processReplacing(in, in, kBlock);
    for (int i = 0; i < kBlock; ++i)
      if (std::fabs(left[i]) >= kTailSilence || std::fabs(right[i]) >= kTailSilence) last = at + i;
    if (last >= 0 && at - last > static_cast<long long>(kRate)) break;
  }
  return static_cast<double>(last + 1) / kRate;
}

TEST(TailRule, NeverShorterThanTheRingOfAnyFactoryProgram) {
  for (int program = 0; program < kNumPrograms; ++program) {
    for (float mix : {0.25f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << kFactoryPrograms[program].name << ", mix " << mix);
      ResonanceEngine engine;
      setProgram(engine, program, mix);
      const double told = automaticTailSeconds(engine.settings());
      const double rang = measuredRing(engine, static_cast<std::uint32_t>(program + 1));
      EXPECT_GT(rang, 0.0);
      EXPECT_LE(rang + kTailQuietSeconds, told);
      EXPECT_LT(told, kLongestAutomaticTail);
      EXPECT_EQ(automaticTailFrames(engine.settings()), static_cast<std::uint32_t>(std::ceil(told * kRate)));
    }
  }
}

TEST(TailRule, LongerForMoreDecayAndCappedAsTheHostCapsIt) {
  ResonanceEngine engine;
  setProgram(engine, 0, 0.25f);
  double previous = 0.0;
  for (float decay = 0.0f; decay <= 1.0f; decay += 0.125f) {
    driveEngine(engine, kDecay, decay);
    const double told = automaticTailSeconds(engine.settings());
    EXPECT_GT(told, previous) << "decay " << decay;
    previous = told;
  }
  // Beyond 0..1 a decay is applied at the nearer end, and so is its tail.
  driveEngine(engine, kDecay, 1.5f);
  EXPECT_EQ(automaticTailSeconds(engine.settings()), previous);
  driveEngine(engine, kDecay, 0.0f);
  const double shortest = automaticTailSeconds(engine.settings());
  driveEngine(engine, kDecay, -0.5f);
  EXPECT_EQ(automaticTailSeconds(engine.settings()), shortest);
  // A dry mix leaves nothing of the strings in the output: only the half second.
  driveEngine(engine, kDecay, 0.5f);
  driveEngine(engine, kMix, 0.0f);
  EXPECT_EQ(automaticTailSeconds(engine.settings()), kTailQuietSeconds);
  // The frames are capped as the host caps them (a minute at 192 kHz), here at a rate far beyond any host's.
  driveEngine(engine, kDecay, 1.0f);
  driveEngine(engine, kMix, 1.0f);
  engine.setSampleRate(1.0e8f);
  EXPECT_EQ(automaticTailFrames(engine.settings()), static_cast<std::uint32_t>(kLongestAutomaticTailFrames));
}

}  // namespace
