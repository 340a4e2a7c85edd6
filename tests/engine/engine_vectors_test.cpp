// The audio callbacks give the same samples as the plain transcription whichever vectors they are
// built for: the portable ones, and the widest the processor has; also as the bank recovers from
// values far outside 0..1 and from input samples that are not finite, and with input and prior
// output of every magnitude, where the dry path's sums and the gain's products round to float.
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

// Input and prior output of every magnitude and sign reach the dry samples, the excitations and the gain
// unchanged, through both callbacks and at mixes and gains from none to full, bypassed or not.
TEST_P(EngineVectorsMatch, AtEveryMagnitude) {
  const auto& [vectors, sessions] = GetParam();
  if (vectors == EngineVectors::widest) SKIP_WITHOUT_THE_WIDE_KERNEL();
  struct Case {
    float mix, output, bypass;
  };
  const Case cases[] = {{0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.3f, 0.37f, 0.0f},
                        {1.0f, 0.05f, 0.0f}, {0.0f, 0.71f, 1.0f}, {0.6f, 0.5f, 1.0f}};
  for (const Case& c : cases) {
    Lockstep s(effectWith(vectors), sessions.firstSeed);
    s.setParameter(kMix, c.mix);
    s.setParameter(kOutput, c.output);
    s.setParameter(kBypass, c.bypass);
    for (int b = 0; b < 24; ++b)
      ASSERT_TRUE(s.block(s.randomFrames(), b % 2 == 0, b % 3 == 0, Lockstep::Fill::everyMagnitude))
          << "mix " << c.mix << ", output " << c.output << ", bypass " << c.bypass << ", block " << b;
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
