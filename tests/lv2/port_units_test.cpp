// The conversions between the LV2 ports' values and the effect's normalised values: the known
// points of each unit, the ends of the ranges, and values a host should not send.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "port_units.h"

namespace {

struct Case {
  std::uint32_t port;
  float portValue;
  float normalised;
};

// Points that go both ways, exactly.
TEST(PortUnitsTest, KnownPointsBothWays) {
  const Case cases[] = {
      {kOutput, 0.0f, 0.5f},     {kOutput, -90.0f, 0.0f},  {kMix, 25.0f, 0.25f},     {kDecay, 100.0f, 1.0f},
      {kDamp, 0.0f, 0.0f},       {kTranspose, 0.0f, 0.5f}, {kTranspose, 12.0f, 0.75f}, {kTranspose, -12.0f, 0.25f},
      {kTranspose, -24.0f, 0.0f}, {kTune, 0.0f, 0.5f},     {kTune, 100.0f, 1.0f},    {kDetune, 100.0f, 1.0f},
      {kBypass, 0.0f, 0.0f},     {kBypass, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portToNormalised(c.port, c.portValue), c.normalised) << c.port << " at " << c.portValue;
    EXPECT_EQ(normalisedToPort(c.port, c.normalised), c.portValue) << c.port << " at " << c.normalised;
  }
}

// Output follows the effect's gain law, 4 p²: dB = 20 log10(4 p²).
TEST(PortUnitsTest, OutputIsTheEffectsGainInDecibels) {
  for (float p : {0.01f, 0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 1.0f}) {
    const double db = 20.0 * std::log10(4.0 * p * p);
    EXPECT_NEAR(normalisedToPort(kOutput, p), db, 1e-4) << p;
    EXPECT_NEAR(portToNormalised(kOutput, static_cast<float>(db)), p, 1e-6) << p;
  }
  EXPECT_NEAR(portMaximum(kOutput), 12.0412, 1e-4);
  // The lowest value is silence, and so is everything quieter.
  EXPECT_EQ(normalisedToPort(kOutput, 0.0f), kSilenceDb);
  EXPECT_EQ(normalisedToPort(kOutput, 1e-6f), kSilenceDb);
  EXPECT_EQ(portToNormalised(kOutput, -1000.0f), 0.0f);
}

// Every whole semitone selects that step of the effect's 49, which rounds p × 48 + 0.5 down.
TEST(PortUnitsTest, EverySemitoneSelectsItsStep) {
  for (int s = -24; s <= 24; ++s) {
    const float p = portToNormalised(kTranspose, static_cast<float>(s));
    EXPECT_EQ(static_cast<int>(static_cast<double>(p) * 48.0 + 0.5), s + 24) << s;
    EXPECT_EQ(normalisedToPort(kTranspose, p), static_cast<float>(s)) << s;
  }
  // A host that sends a fraction gets the nearest semitone, a half going up, as the effect rounds.
  EXPECT_EQ(portToNormalised(kTranspose, 6.5f), portToNormalised(kTranspose, 7.0f));
  EXPECT_EQ(portToNormalised(kTranspose, 6.49f), portToNormalised(kTranspose, 6.0f));
  EXPECT_EQ(normalisedToPort(kTranspose, 0.51f), 0.0f);
}

// The effect bypasses only at 1; the toggle turns on from half-way, as a host's switch does.
TEST(PortUnitsTest, BypassIsATwoStateSwitch) {
  EXPECT_EQ(portToNormalised(kBypass, 0.49f), 0.0f);
  EXPECT_EQ(portToNormalised(kBypass, 0.5f), 1.0f);
  EXPECT_EQ(normalisedToPort(kBypass, 0.999f), 0.0f);
}

// Out of range and not a number: the nearest end, or the lowest value for NaN.
TEST(PortUnitsTest, ValuesOutsideTheRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {kOutput, 40.0f, 1.0f},      {kMix, -5.0f, 0.0f},    {kMix, 250.0f, 1.0f},     {kTranspose, 30.0f, 1.0f},
      {kTranspose, -99.0f, 0.0f},  {kTune, 150.0f, 1.0f},  {kTune, -150.0f, 0.0f},   {kBypass, 7.0f, 1.0f},
      {kOutput, nan, 0.0f},        {kDetune, nan, 0.0f},   {kNumPorts, 50.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(portToNormalised(c.port, c.portValue), c.normalised) << c.port << " at " << c.portValue;
  EXPECT_EQ(normalisedToPort(kMix, 1.5f), 100.0f);
  EXPECT_EQ(normalisedToPort(kTune, -0.5f), -100.0f);
  EXPECT_EQ(normalisedToPort(kDecay, nan), 0.0f);
}

}  // namespace
