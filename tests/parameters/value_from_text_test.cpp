// Values typed in the units a user reads, to the normalised values the effect takes: the known points of each
// unit exactly, every transposition step, the texts the face shows, and a one-line refusal naming the range for
// everything else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "resonance_engine.h"
#include "value_from_text.h"

namespace {

// One row of the accepting table: text for the parameter at `index`, the reading given to a number
// without a unit, and the exact float expected back.
struct Accepted {
  std::int32_t index;
  const char* text;
  BareNumber bare;
  float normalised;
};

// Under kBare "0.25" is the normalised value itself; under kUnit "25" for Damp is 25 %, which is
// 0.25.
constexpr BareNumber kBare = BareNumber::normalised;
constexpr BareNumber kUnit = BareNumber::inUnit;

// The gain law 4 p² solved for p: dB = 40 log10(2p), so p = 0.5 × 10^(dB/40). 0 dB gives 0.5 and
// 12.04 dB about 0.9999, just inside the top. The sum is done in double and rounded to float once.
float outputFor(double db) { return static_cast<float>(0.5 * std::pow(10.0, db / 40.0)); }

TEST(ValueFromText, ReadsEachUnit) {
  // Tune's rows follow (cents + 100) / 200: "+25c" is 125 / 200 = 0.625. Transpose's follow
  // (semitones + 24) / 48: "-12st" is 12 / 48 = 0.25.
  const Accepted cases[] = {
      {kOutput, "0dB", kBare, 0.5f},           {kOutput, "0 db", kBare, 0.5f},
      {kOutput, "-6dB", kBare, outputFor(-6)}, {kOutput, "+12.04DB", kBare, outputFor(12.04)},
      {kOutput, "-inf dB", kBare, 0.0f},       {kOutput, "-oo dB", kBare, 0.0f},
      {kOutput, "-20", kUnit, outputFor(-20)}, {kOutput, "0.0dB", kUnit, 0.5f},
      {kOutput, "0.5", kBare, 0.5f},           {kOutput, "1", kBare, 1.0f},
      {kMix, "50%", kBare, 0.5f},              {kMix, " 30 % ", kBare, 0.3f},
      {kMix, "100%", kBare, 1.0f},             {kMix, "0%", kBare, 0.0f},
      {kDecay, "60%", kBare, 0.6f},            {kDamp, "25", kUnit, 0.25f},
      {kDetune, "30%", kBare, 0.3f},           {kDetune, "0.3", kBare, 0.3f},
      {kTranspose, "-12st", kBare, 0.25f},     {kTranspose, "+12ST", kBare, 0.75f},
      {kTranspose, "-24st", kBare, 0.0f},      {kTranspose, "24 semitones", kBare, 1.0f},
      {kTranspose, "b12", kBare, 0.25f},       {kTranspose, "#12", kBare, 0.75f},
      {kTranspose, "0", kUnit, 0.5f},          {kTranspose, "0.25", kBare, 0.25f},
      {kTune, "+25c", kBare, 0.625f},          {kTune, "-100C", kBare, 0.0f},
      {kTune, "25 cents", kBare, 0.625f},      {kTune, "-50", kUnit, 0.25f},
      {kBypass, "on", kBare, 1.0f},            {kBypass, "OFF", kBare, 0.0f},
      {kBypass, "1", kBare, 1.0f},             {kBypass, "bypassed", kUnit, 1.0f},
  };
  for (const Accepted& c : cases) {
    const TextValue value = valueFromText(c.index, c.text, c.bare);
    EXPECT_TRUE(value.ok) << c.index << " '" << c.text << "': " << value.problem;
    // The comparison is exact, so a parser that rounds to float at a different point can fail here
    // by the last bit.
    EXPECT_EQ(value.normalised, c.normalised) << c.index << " '" << c.text << "'";
  }
}

// Every step the engine takes, named in semitones and as the face shows it, selects that step.
TEST(ValueFromText, EveryTranspositionStepReachesTheEngine) {
  for (int semitones = -24; semitones <= 24; ++semitones) {
    char face[16];
    // The prefix carries the direction, so the number after it is printed without a sign: -12
    // becomes "b12". A sign after the prefix, as in "#-3", is refused.
    if (semitones > 0) std::snprintf(face, sizeof face, "#%d", semitones);
    else if (semitones < 0) std::snprintf(face, sizeof face, "b%d", -semitones);
    else std::snprintf(face, sizeof face, "0");
    for (const std::string& text : {std::to_string(semitones) + "st", std::string(face)}) {
      // kUnit matters for the face's plain "0": read as normalised it would be the lowest step,
      // -24, instead of no transposition.
      const TextValue value = valueFromText(kTranspose, text, kUnit);
      ASSERT_TRUE(value.ok) << text << ": " << value.problem;
      // What counts is the step the engine picks, so a normalised value a rounding error away from
      // k / 48 still passes.
      EXPECT_EQ(ResonanceEngine::transposeSemitonesFor(value.normalised), semitones) << text;
    }
  }
}

// Output in decibels is the level of the gain the engine applies.
TEST(ValueFromText, OutputDecibelsAreTheEnginesGain) {
  for (double db : {-60.0, -20.0, -6.0, -1.5, 0.0, 3.0, 6.0, 12.0}) {
    char text[32];
    // %g drops trailing zeros, so -60.0 is typed as "-60dB" and -1.5 as "-1.5dB".
    std::snprintf(text, sizeof text, "%gdB", db);
    const TextValue value = valueFromText(kOutput, text);
    ASSERT_TRUE(value.ok) << text << ": " << value.problem;
    // The tolerance covers the rounding of the normalised value to float, which the logarithm
    // turns into a tiny error in decibels.
    EXPECT_NEAR(20.0 * std::log10(ResonanceEngine::outputGainFor(value.normalised)), db, 1e-5) << text;
  }
}

struct Refused {
  std::int32_t index;
  const char* text;
  BareNumber bare;
  const char* says;  // a part of the refusal besides the range
};

TEST(ValueFromText, RefusesInOneLineThatNamesTheRange) {
  // "nan", "inf", "0x1" and "1e999%" are here because strtod would take their numbers, as NaN,
  // infinity, hexadecimal and an overflow.
  const Refused cases[] = {
      {kTranspose, "-12", kBare, "outside 0 to 1"},  // a bare number is normalised
      {kTranspose, "-25st", kBare, "beyond Transpose's range"},
      {kTranspose, "#-3", kBare, "not a value"},
      {kTranspose, "-12c", kBare, "in cents, a unit Transpose does not have"},
      {kOutput, "+13dB", kBare, "beyond Output's range"},
      {kOutput, "+inf dB", kBare, "not a value"},
      {kOutput, "1.5", kBare, "outside 0 to 1"},
      {kOutput, "50%", kBare, "in %, a unit Output does not have"},
      {kMix, "3dB", kBare, "in dB, a unit Mix does not have"},
      {kMix, "101%", kBare, "beyond Mix's range"},
      {kMix, "-1%", kBare, "beyond Mix's range"},
      {kMix, "150", kUnit, "beyond Mix's range"},
      {kMix, "loud", kBare, "not a value"},
      {kMix, "", kBare, "not a value"},
      {kMix, "nan", kBare, "not a value"},
      {kMix, "inf", kBare, "not a value"},
      {kMix, "0x1", kBare, "not a value"},
      {kMix, "50 percent", kBare, "not a value"},
      {kDecay, "1e999%", kBare, "not a value"},
      {kTune, "150c", kBare, "beyond Tune's range"},
      {kTune, "+1st", kBare, "in semitones, a unit Tune does not have"},
      {kDetune, "30dB", kUnit, "in dB, a unit Detune does not have"},
      {kBypass, "0.5", kUnit, "not a value"},
      {kBypass, "1st", kBare, "in semitones, a unit Bypass does not have"},
  };
  for (const Refused& c : cases) {
    const TextValue value = valueFromText(c.index, c.text, c.bare);
    EXPECT_FALSE(value.ok) << c.index << " '" << c.text << "'";
    EXPECT_NE(value.problem.find(c.says), std::string::npos) << value.problem;
    EXPECT_NE(value.problem.find(unitRangeText(c.index)), std::string::npos) << value.problem;
    // The normalised range is named exactly when a bare number would be read that way: "150" under
    // kUnit must be refused without mentioning it.
    EXPECT_EQ(value.problem.find("0 to 1 normalised") != std::string::npos, c.bare == kBare) << value.problem;
    EXPECT_EQ(value.problem.find('\n'), std::string::npos) << value.problem;
  }
  // One message is pinned word for word, with the reading left to the default argument, which
  // takes the bare -12 as normalised.
  EXPECT_EQ(valueFromText(kTranspose, "-12").problem,
            "'-12' is outside 0 to 1, the normalised range of a bare number; Transpose takes -24st to +24st, or 0 "
            "to 1 normalised");
  // The text is a good value for Output, so the refusal can only come from the index: the first
  // one past the eight parameters, then a negative one.
  EXPECT_FALSE(valueFromText(8, "0.5").ok);
  EXPECT_FALSE(valueFromText(-1, "0.5").ok);
}

}  // namespace
