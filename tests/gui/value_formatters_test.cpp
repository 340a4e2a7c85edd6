// The four value display formatters write the texts the user reads under each knob, truncating toward zero once
// a float's error is taken out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "value_formatters.h"

namespace {

// Runs each formatter on chosen floats through run() and compares the whole text. The table pairs
// an input with its expected text, with many inputs close to a point where the text changes.
// outputGain forms its product in double and rounds once to float, so the decibel formatter gets a
// float that carries one rounding.
struct Case {
  void (*format)(float, char*);
  const char* name;
  float value;
  const char* text;
};

// The buffer is zeroed first, so the returned string ends at the first zero even if a formatter
// writes no terminator within the 256 bytes.
std::string run(void (*format)(float, char*), float value) {
  char text[256];
  std::memset(text, 0, sizeof text);
  format(value, text);
  return text;
}

// The Output display's value for a knob position p: the linear gain 4 p p, formed in double precision.
float outputGain(double p) { return static_cast<float>(4.0 * p * p); }

}  // namespace

TEST(ValueFormatters, WriteTheTextsOfTheirTable) {
  // Cents are 200 (v - 0.5): 0.4f gives just short of -20 and must still read -20c, while 0.5099
  // gives 1.98 and reads 1c. Transpose has 48 steps and goes to the nearest: 0.51 is 0.48 steps up
  // and reads 0, 0.52 is 0.96 and reads #1. Decibels are 20 log10(v) cut to one decimal: 0.9 gives
  // -0.915 and reads -0.9dB, and 0.99 gives -0.087 and keeps its sign as -0.0dB.
  const Case cases[] = {
      {percentStringConvert, "percent", 0.0f, "0%"},
      {percentStringConvert, "percent", 0.25f, "25%"},
      {percentStringConvert, "percent", 0.5f, "50%"},
      {percentStringConvert, "percent", 1.0f, "100%"},
      {percentStringConvert, "percent", 0.999f, "99%"},
      {percentStringConvert, "percent", 0.29f, "29%"},  // the float nearest 0.29 lies just below it
      {percentStringConvert, "percent", 0.65f, "65%"},
      {percentStringConvert, "percent", 0.2899f, "28%"},
      {centsStringConvert, "cents", 0.0f, "-100c"},
      {centsStringConvert, "cents", 0.25f, "-50c"},
      {centsStringConvert, "cents", 0.4f, "-20c"},  // the float nearest 0.4 lies just above it
      {centsStringConvert, "cents", 0.51f, "2c"},
      {centsStringConvert, "cents", 0.5099f, "1c"},
      {centsStringConvert, "cents", 0.4999f, "0c"},
      {centsStringConvert, "cents", 0.5f, "0c"},
      {centsStringConvert, "cents", 0.6f, "20c"},
      {centsStringConvert, "cents", 0.75f, "50c"},
      {centsStringConvert, "cents", 1.0f, "100c"},
      {transposeStringConvert, "transpose", 0.0f, "b24"},
      {transposeStringConvert, "transpose", 1.0f / 96.0f, "b23"},
      {transposeStringConvert, "transpose", 0.25f, "b12"},
      {transposeStringConvert, "transpose", 0.5f, "0"},
      {transposeStringConvert, "transpose", 0.51f, "0"},
      {transposeStringConvert, "transpose", 0.52f, "#1"},
      {transposeStringConvert, "transpose", 0.75f, "#12"},
      {transposeStringConvert, "transpose", 1.0f, "#24"},
      {dbStringConvert, "db", 0.0f, "-oo dB"},
      {dbStringConvert, "db", 1e-8f, "-oo dB"},
      {dbStringConvert, "db", -1.0f, "-oo dB"},
      {dbStringConvert, "db", std::numeric_limits<float>::quiet_NaN(), "-oo dB"},
      {dbStringConvert, "db", 1.02e-8f, "-159.8dB"},
      {dbStringConvert, "db", 1.0f, "0.0dB"},
      {dbStringConvert, "db", 4.0f, "12.0dB"},
      {dbStringConvert, "db", 0.25f, "-12.0dB"},
      {dbStringConvert, "db", 0.9f, "-0.9dB"},
      {dbStringConvert, "db", 0.99f, "-0.0dB"},
      {dbStringConvert, "db", 0.1f, "-19.9dB"},
      {dbStringConvert, "db", 1.1f, "0.8dB"},
      {dbStringConvert, "db (Output at 0.5)", outputGain(0.5), "0.0dB"},
      {dbStringConvert, "db (Output at 0.25)", outputGain(0.25), "-12.0dB"},
      {dbStringConvert, "db (Output at 0.1)", outputGain(0.1), "-27.9dB"},
      {dbStringConvert, "db (Output at 0.0001)", outputGain(0.0001), "-147.9dB"},
      {dbStringConvert, "db (Output at 0.00005)", outputGain(0.00005), "-oo dB"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.format, c.value), c.text) << c.name << " of " << c.value;
}

TEST(ValueFormatters, JustAboveTheFloorShowsAbout160DecibelsDown) {
  // The table shows 1e-8f itself as -oo dB, so the next float up is the first that gets a number.
  const float justAbove = std::nextafter(1e-8f, 1.0f);
  // Checks the premise in double, since a float literal may round to either side of 1e-8.
  ASSERT_GT(static_cast<double>(justAbove), 1e-8);
  // The level is a hair above -160, and cutting toward zero makes that -159.9.
  EXPECT_EQ(run(dbStringConvert, justAbove), "-159.9dB");
}

TEST(ValueFormatters, ValuesOutsideTheirRangeStillGiveShortTexts) {
  // None of these fits an integer type, and C++ leaves such a conversion undefined, so a formatter
  // has to deal with them before it converts.
  for (float value : {-1e30f, 1e30f, std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
    for (auto format : {percentStringConvert, centsStringConvert, transposeStringConvert, dbStringConvert})
      EXPECT_LE(run(format, value).size(), 12u) << value;
  }
}
