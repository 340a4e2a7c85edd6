// The library's audio is bit-identical to the plain transcription over seeded random sessions:
// parameter changes inside and a little outside 0..1, program changes, suspends and resumes,
// sample-rate changes, block sizes from 0 to 4096, both callbacks, and in-place buffers; and, with
// values far outside 0..1 and input samples that are not finite, in how the bank recovers.
#include <gtest/gtest.h>

#include <random>

#include "lockstep.h"

TEST(BitExact, RandomSessions) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    Lockstep s(pluginThroughTheHost(), seed);
    ASSERT_TRUE(randomSession(s, seed, 400, false));
  }
}

TEST(BitExact, RandomSessionsWithSampleRatesOutsideAnyHost) {
  for (unsigned seed = 100; seed <= 103; ++seed) {
    Lockstep s(pluginThroughTheHost(), seed);
    ASSERT_TRUE(randomSession(s, seed, 300, true));
  }
}

TEST(BitExact, RandomSessionsWithNumbersThatAreNotFinite) {
  for (unsigned seed = 200; seed <= 207; ++seed) {
    Lockstep s(pluginThroughTheHost(), seed);
    ASSERT_TRUE(randomSession(s, seed, 400, seed % 2 == 1, true));
  }
}

// Long runs in which the tune and detune glides and the transposition keep changing.
TEST(BitExact, LongRunWithGlidesAndTransposition) {
  Lockstep s(pluginThroughTheHost(), 7);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int block = 0; block < 600; ++block) {
    if (block % 40 == 0) {
      s.setParameter(kTune, s.randomValue());
      s.setParameter(kDetune, s.randomValue());
    }
    if (block % 97 == 0) s.setParameter(kTranspose, s.randomValue());
    ASSERT_TRUE(s.block(512, pick(s.rng) < 20)) << "block " << block;
  }
}
