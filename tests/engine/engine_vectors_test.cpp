// The audio callbacks give the same samples as the plain transcription whichever vectors they are
// built for: the portable ones, and the widest the processor has; also as the bank recovers from
// values far outside 0..1 and from input samples that are not finite.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "lockstep.h"

namespace {

struct Sessions {
  const char* name;
  unsigned firstSeed;  // four seeds from here
  bool wild;           // values far outside 0..1 and samples that are not finite among the random ones
};

class EngineVectorsMatch : public testing::TestWithParam<std::tuple<EngineVectors, Sessions>> {};

}  // namespace

TEST_P(EngineVectorsMatch, TheTranscription) {
  const auto& [vectors, sessions] = GetParam();
  if (vectors == EngineVectors::widest) SKIP_WITHOUT_THE_WIDE_KERNEL();
  for (unsigned seed = sessions.firstSeed; seed < sessions.firstSeed + 4; ++seed) {
    Lockstep s(effectWith(vectors), seed);
    EXPECT_TRUE(randomSession(s, seed, 300, false, sessions.wild));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, EngineVectorsMatch,
    testing::Combine(testing::Values(EngineVectors::portable, EngineVectors::widest),
                     testing::Values(Sessions{"within_range", 1, false}, Sessions{"and_recovering", 10, true})),
    [](const testing::TestParamInfo<std::tuple<EngineVectors, Sessions>>& info) {
      return std::string(std::get<0>(info.param) == EngineVectors::portable ? "portable" : "widest") + "_" +
             std::get<1>(info.param).name;
    });
