// The host's parameter view: names, units and display texts exactly as the effect writes them
// (blanks included), the 8-character number format, and where each value is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audioeffect.h"
#include "fake_host.h"
#include "resonance_parameter.h"

namespace {
// Checks the effect's parameter texts and stored values from the host's side, through FakeHost,
// and calls the number formatter directly. Most tests walk a table of inputs and expected results,
// and compare strings character for character, padding included. The two constants here feed the
// inputs that ordinary arithmetic can't handle: NaN and the infinities.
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

// The expected string is the buffer's own filler, 255 '@' characters, so a text written for a bad
// index would show as a difference.
TEST(ParameterText, IndicesOutsideTheTableWriteNothing) {
  FakeHost host;
  const std::string untouched(255, '@');
  // The table ends at 7, so 8 is the first index past it. The last value is the smallest 32-bit
  // integer, written as a subtraction because 2147483648 doesn't fit an int.
  for (VstInt32 index : {8, 9, -1, 1000, -2147483647 - 1})
    for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
      EXPECT_EQ(host.text(opcode, index), untouched) << opcode << " " << index;
}

// Sign and point both use up room: -100 keeps three decimals where 5 keeps six. Up to eight
// characters may stand before the point, so 12345678 gives nine in all with its point, while
// -10000000 needs nine before it and becomes the Huge text.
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

// Output is expected as 20 log10(value), so 0.5 gives -6.02059. Transpose is value x 48 - 24 cut
// toward zero: 0.999 gives 23.952 and shows 23, 0.52 gives 0.96 and shows 0.
TEST(ParameterText, DisplayTexts) {
  struct Case {
    VstInt32 index;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0, 0.5f, "-6.02059"},    {0, 1.0f, "0.000000"},    {0, 0.25f, "-12.0411"},   {0, 0.0f, "  -oo   "},
      {0, -0.5f, "  -oo   "},   {1, 0.25f, "25.00000"},   {2, 0.25f, "25.00000"},   {2, 0.5f, "50.00000"},
      {2, 0.6f, "60.00000"},    {2, 0.75f, "75.00000"},   {3, 0.05f, "5.000000"},   {3, 0.1f, "10.00000"},
      {3, 0.2f, "20.00000"},    {4, 0.0f, "-24.0000"},    {4, 0.25f, "-12.0000"},   {4, 0.5f, "0.000000"},
      {4, 0.75f, "12.00000"},   {4, 1.0f, "24.00000"},    {4, 0.999f, "23.00000"},  {4, 0.52f, "0.000000"},
      {5, 0.5f, "0.000000"},    {5, 0.0f, "-100.000"},    {5, 0.51f, "1.999998"},   {6, 0.0f, "0.000000"},
      {6, 1.0f, "100.0000"},    {7, 1.0f, " bypassed "},  {7, 0.999f, " process "}, {7, 0.0f, " process "},
      // Far outside 0..1: a defined text, no undefined conversion.
      {4, kNaN, "0.000000"},    {4, 1e30f, "0.000000"},   {4, -kInf, "0.000000"},   {5, 1e38f, " Huge!  "},
      {7, kNaN, " process "},   {7, kInf, " process "},   {7, 1.5f, " bypassed "},  {0, kNaN, "0.000000"},
  };
  for (const auto& c : cases) {
    // A new host for each row keeps one row's value from reaching the next.
    FakeHost host;
    host.setParameter(c.index, c.value);
    EXPECT_EQ(host.text(effGetParamDisplay, c.index), c.text) << c.index << " at " << c.value;
  }
}

TEST(ParameterValues, KeptAndReadBack) {
  FakeHost host;
  host.setParameter(8, 0.7f);
  EXPECT_EQ(host.getParameter(8), 0.0f);
  host.setParameter(-1, 0.7f);
  EXPECT_EQ(host.getParameter(-1), 0.0f);
  // These are the starting values, so the loop has to run before any valid index is set; it also
  // shows that the writes to 8 and -1 changed none of these seven.
  for (VstInt32 i = 0; i < 7; ++i) EXPECT_EQ(host.getParameter(i), std::vector<float>({0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f})[i]);

  // Values are stored as received, without clamping.
  host.setParameter(kDecay, 1.7f);
  EXPECT_EQ(host.getParameter(kDecay), 1.7f);
  host.setParameter(kTranspose, kNaN);
  // NaN is unequal to itself, so an equality check could not pass here.
  EXPECT_TRUE(std::isnan(host.getParameter(kTranspose)));

  // Bypass is kept as a whole number cut toward zero.
  const std::pair<float, float> bypass[] = {{0.999f, 0.0f}, {1.0f, 1.0f}, {1.99f, 1.0f}, {0.0f, 0.0f},
                                            {kNaN, 0.0f},   {kInf, 0.0f}, {-kInf, 0.0f}, {3e9f, 0.0f}};
  // The rows share one host, so the 0 expected after 1.99 shows that a kept 1 is replaced. 3e9
  // lies above the largest 32-bit integer, about 2.147e9, and is expected to read back as 0, like
  // NaN and the infinities.
  for (const auto& [value, kept] : bypass) {
    host.setParameter(kBypass, value);
    EXPECT_EQ(host.getParameter(kBypass), kept) << value;
  }
}
