// The audio callbacks give the same samples as the plain transcription whichever vectors they are
// built for: the portable ones, and the widest the processor has; also as the bank recovers from
// values far outside 0..1 and from input samples that are not finite.
#include <gtest/gtest.h>

#include "lockstep.h"

namespace {

class EngineVectorsMatch : public testing::TestWithParam<EngineVectors> {};

}  // namespace

TEST_P(EngineVectorsMatch, TheTranscription) {
  if (GetParam() == EngineVectors::widest) SKIP_WITHOUT_THE_WIDE_KERNEL();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    Lockstep s(effectWith(GetParam()), seed);
    EXPECT_TRUE(randomSession(s, seed, 300, false));
  }
}

TEST_P(EngineVectorsMatch, AndRecoverAsTheTranscriptionDoes) {
  if (GetParam() == EngineVectors::widest) SKIP_WITHOUT_THE_WIDE_KERNEL();
  for (unsigned seed = 10; seed <= 13; ++seed) {
    Lockstep s(effectWith(GetParam()), seed);
    EXPECT_TRUE(randomSession(s, seed, 300, false, true));
  }
}

INSTANTIATE_TEST_SUITE_P(Vectors, EngineVectorsMatch, testing::Values(EngineVectors::portable, EngineVectors::widest),
                         vectorsName);
