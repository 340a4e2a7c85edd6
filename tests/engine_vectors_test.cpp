// The audio callbacks give the same samples as the plain transcription whichever vectors they are
// built for: the portable ones, and the widest the processor has; also as the bank recovers from
// values far outside 0..1 and from input samples that are not finite.
#include <gtest/gtest.h>

#include "lockstep.h"

TEST(EngineVectors, PortableVectorsMatchTheTranscription) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    Lockstep s(effectWith(EngineVectors::portable), seed);
    EXPECT_TRUE(randomSession(s, seed, 300, false));
  }
}

TEST(EngineVectors, WidestVectorsMatchTheTranscription) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    Lockstep s(effectWith(EngineVectors::widest), seed);
    EXPECT_TRUE(randomSession(s, seed, 300, false));
  }
}

TEST(EngineVectors, BothRecoverAsTheTranscriptionDoes) {
  for (unsigned seed = 10; seed <= 13; ++seed) {
    for (EngineVectors vectors : {EngineVectors::portable, EngineVectors::widest}) {
      Lockstep s(effectWith(vectors), seed);
      EXPECT_TRUE(randomSession(s, seed, 300, false, true));
    }
  }
}
