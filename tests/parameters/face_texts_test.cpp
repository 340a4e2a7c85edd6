// The face's percent and cents texts name the whole unit the host's text shows for the same value: at every whole
// percent and cent, however the float nearest it lies, and one unit less just below it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parameter_table.h"
#include "value_formatters.h"

namespace {

std::string faceText(void (*format)(float, char*), float value) {
  char text[256];
  std::memset(text, 0, sizeof text);
  format(value, text);
  return text;
}

double hostNumber(std::int32_t index, float value) {
  char text[64];
  std::memset(text, 0, sizeof text);
  kParameterTable[index].hostText(value, text);
  return std::strtod(text, nullptr);
}

struct Unit {
  std::int32_t index;
  int lowest, highest;
  double perUnit, offset;  // value = (units + offset) / perUnit
  const char* suffix;
};

TEST(FaceTexts, EveryWholeUnitShowsWhatTheHostTextShows) {
  const Unit units[] = {
      {kDecay, 0, 100, 100.0, 0.0, "%"},
      {kMix, 0, 100, 100.0, 0.0, "%"},
      {kDetune, 0, 100, 100.0, 0.0, "%"},
      {kTune, -100, 100, 200.0, 100.0, "c"},
  };
  for (const Unit& u : units) {
    for (int k = u.lowest; k <= u.highest; ++k) {
      const float value = static_cast<float>((k + u.offset) / u.perUnit);
      const std::string expected = std::to_string(k) + u.suffix;
      EXPECT_EQ(faceText(kParameterTable[u.index].displayText, value), expected) << "value " << value;
      EXPECT_NEAR(hostNumber(u.index, value), k, 2e-4) << "value " << value;  // the host cuts to 8 characters
      // A value a hundredth of a unit toward zero is that much short of k: the face cuts it to the unit before.
      if (k != 0) {
        const double shortOf = k > 0 ? k - 0.01 : k + 0.01;
        const float below = static_cast<float>((shortOf + u.offset) / u.perUnit);
        EXPECT_EQ(faceText(kParameterTable[u.index].displayText, below), std::to_string(k > 0 ? k - 1 : k + 1) + u.suffix)
            << "value " << below;
      }
    }
  }
}

// The wheel moves a knob in float steps: five notches of a hundredth up from 25% reach what the host shows as 30.
TEST(FaceTexts, AValueReachedInFloatStepsShowsItsUnit) {
  float value = 0.25f;
  for (int notch = 0; notch < 5; ++notch) value = static_cast<float>(value + 0.01);
  EXPECT_NEAR(hostNumber(kDecay, value), 30.0, 1e-4);
  EXPECT_EQ(faceText(percentStringConvert, value), "30%");
}

}  // namespace
