// The host's parameter view: names, units and display texts exactly as the effect writes them
// (blanks included), the 8-character number format, and where each value is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "audioeffect.h"
#include "fake_host.h"
#include "resonance_engine.h"
#include "resonance_parameter.h"

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

TEST(ParameterText, NamesAndLabels) {
  struct Case {
    VstInt32 index;
    const char* name;
    const char* label;
  };
  const Case cases[] = {
      {0, " Output ", "   dB   "},         {1, " Mix ", "    %    "},   {2, " Decay ", "    %    "},
      {3, " Damp ", "    %    "},          {4, " Transpose ", " semi-tones "},
      {5, " Tune ", "  cents "},           {6, " Detune ", "    %   "}, {7, " Bypass ", "  "},
  };
  FakeHost host;
  for (const auto& c : cases) {
    EXPECT_EQ(host.text(effGetParamName, c.index), c.name) << c.index;
    EXPECT_EQ(host.text(effGetParamLabel, c.index), c.label) << c.index;
  }
}

TEST(ParameterText, IndicesOutsideTheTableWriteNothing) {
  FakeHost host;
  const std::string untouched(255, '@');
  for (VstInt32 index : {8, 9, -1, 1000, -2147483647 - 1})
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
      EXPECT_EQ(host.text(opcode, index), untouched) << opcode << " " << index;
}

TEST(ParameterText, NumberFormat) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0.000000"},
      {5.0f, "5.000000"},
      {25.0f, "25.00000"},
      {50.0f, "50.00000"},
      {100.0f, "100.0000"},
      {99.9f, "99.90000"},
      {-12.0f, "-12.0000"},
      {-24.0f, "-24.0000"},
      {-100.0f, "-100.000"},
      {static_cast<float>(20.0 * std::log10(0.5)), "-6.02059"},
      {0.29f, "0.289999"},  // digits are cut, not rounded
      {-0.0f, "0.000000"},
      {1234567.0f, "1234567."},
      {12345678.0f, "12345678."},  // no room left for fraction digits
      {-9999999.0f, "-9999999."},
      {-10000000.0f, " Huge!  "},
      {100000000.0f, " Huge!  "},
      {kInf, " Huge!  "},
      {-kInf, " Huge!  "},
      {kNaN, "0.000000"},
  };
  for (const auto& c : cases) {
    char text[32];
    AudioEffect::float2string(c.value, text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST(ParameterText, DisplayTexts) {
  struct Case {
    VstInt32 index;
    float value;
    const char* text;
  };
  const Case cases[] = {
      // Output: the level of the gain the engine applies, 4 x value squared.
      {0, 0.5f, "0.000000"},    {0, 1.0f, "12.04119"},    {0, 0.25f, "-12.0411"},   {0, 0.0f, "  -oo   "},
      {1, 0.25f, "25.00000"},   {1, 0.0f, "0.000000"},    {1, 1.0f, "100.0000"},    {2, 0.25f, "25.00000"},
      {2, 0.5f, "50.00000"},
      {2, 0.6f, "60.00000"},    {2, 0.75f, "75.00000"},   {3, 0.05f, "5.000000"},   {3, 0.1f, "10.00000"},
      {3, 0.2f, "20.00000"},    {4, 0.0f, "-24.0000"},    {4, 0.25f, "-12.0000"},   {4, 0.5f, "0.000000"},
      // Transpose: the engine's nearest step, not the value cut toward zero.
      {4, 0.75f, "12.00000"},   {4, 1.0f, "24.00000"},    {4, 0.999f, "24.00000"},  {4, 0.52f, "1.000000"},
      {4, 0.51f, "0.000000"},   {4, 1.0f / 96, "-23.0000"}, {4, 0.48f, "-1.00000"},
      {5, 0.5f, "0.000000"},    {5, 0.0f, "-100.000"},    {5, 0.51f, "1.999998"},   {6, 0.0f, "0.000000"},
      {6, 1.0f, "100.0000"},    {7, 1.0f, " bypassed "},  {7, 0.999f, " process "}, {7, 0.0f, " process "},
      // Far outside 0..1: a defined text, no undefined conversion. Output and Transpose show the value the
      // engine applies, the nearer end of 0..1 (a NaN as 0); the other texts show the value kept.
      {4, kNaN, "-24.0000"},    {4, 1e30f, "24.00000"},   {4, -kInf, "-24.0000"},   {4, 1.5f, "24.00000"},
      {0, kNaN, "  -oo   "},    {0, 1e30f, "12.04119"},   {0, -0.5f, "  -oo   "},   {5, 1e38f, " Huge!  "},
      {7, kNaN, " process "},   {7, kInf, " process "},   {7, 1.5f, " bypassed "},
  };
  for (const auto& c : cases) {
    FakeHost host;
    host.setParameter(c.index, c.value);
    EXPECT_EQ(host.text(effGetParamDisplay, c.index), c.text) << c.index << " at " << c.value;
  }
}

// What the host shows of Output and Transpose is what the engine applies, over a sweep of values within
// 0..1 and a little beyond: the text read back as a number is the decibels of the engine's gain to the
// format's precision, and the semitones of its transposition ratio exactly.
TEST(ParameterText, OutputAndTransposeShowWhatTheEngineApplies) {
  FakeHost host;
  for (int i = -20; i <= 980; ++i) {
    const float value = static_cast<float>(i) / 960.0f;
    SCOPED_TRACE(value);
    ResonanceEngine engine;
    engine.setOutput(value);
    engine.setTranspose(value);
    const ResonanceEngine::Settings applied = engine.settings();

    host.setParameter(0, value);
    const std::string level = host.text(effGetParamDisplay, 0);
    ASSERT_EQ(level.size(), 8u) << level;
    if (applied.outputGain == 0.0f) {
      EXPECT_EQ(level, "  -oo   ");
    } else {
      // The level rounded to a float, then cut (not rounded) to eight characters: within one unit of the
      // last digit shown and the float's rounding of the true level.
      const double decibels = 20.0 * std::log10(static_cast<double>(applied.outputGain));
      const double shown = std::stod(level);
      const std::size_t point = level.find('.');
      const double lastDigit = std::pow(10.0, -static_cast<double>(level.size() - point - 1));
      EXPECT_LE(std::fabs(decibels - shown), lastDigit + std::fabs(decibels) * 1.2e-7)
          << level << " for " << decibels << " dB";
    }

    host.setParameter(4, value);
    const std::string semitones = host.text(effGetParamDisplay, 4);
    const double shown = std::stod(semitones);
    EXPECT_EQ(shown, std::floor(shown)) << semitones;
    EXPECT_EQ(static_cast<float>(std::pow(2.0, shown / 12.0)), applied.transposeTarget)
        << semitones << " for a ratio of " << applied.transposeTarget;
  }
}

// Nothing stored changes with the texts: the values read back are those written, in every program.
TEST(ParameterText, TextsChangeNothingStored) {
  FakeHost host;
  host.setParameter(0, 0.8f);
  host.setParameter(4, 0.52f);
  host.text(effGetParamDisplay, 0);
  host.text(effGetParamDisplay, 4);
  EXPECT_EQ(host.getParameter(0), 0.8f);
  EXPECT_EQ(host.getParameter(4), 0.52f);
  for (VstInt32 program = 0; program < 6; ++program) {
    host.dispatch(effSetProgram, 0, program);
    EXPECT_EQ(host.getParameter(0), 0.8f) << program;
  }
}

TEST(ParameterValues, KeptAndReadBack) {
  FakeHost host;
  host.setParameter(8, 0.7f);
  EXPECT_EQ(host.getParameter(8), 0.0f);
  host.setParameter(-1, 0.7f);
  EXPECT_EQ(host.getParameter(-1), 0.0f);
  for (VstInt32 i = 0; i < 7; ++i) EXPECT_EQ(host.getParameter(i), std::vector<float>({0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f})[i]);

  // Values are stored as received, without clamping.
  host.setParameter(kDecay, 1.7f);
  EXPECT_EQ(host.getParameter(kDecay), 1.7f);
  host.setParameter(kTranspose, kNaN);
  EXPECT_TRUE(std::isnan(host.getParameter(kTranspose)));

  // Bypass is kept as a whole number cut toward zero.
  const std::pair<float, float> bypass[] = {{0.999f, 0.0f}, {1.0f, 1.0f}, {1.99f, 1.0f}, {0.0f, 0.0f},
                                            {kNaN, 0.0f},   {kInf, 0.0f}, {-kInf, 0.0f}, {3e9f, 0.0f}};
  for (const auto& [value, kept] : bypass) {
    host.setParameter(kBypass, value);
    EXPECT_EQ(host.getParameter(kBypass), kept) << value;
  }
}
