// Where the editor places its controls over the face, in frame pixels (left, top, right, bottom; right and
// bottom one past the last pixel): the painter puts each cap, display plate, key and lamp exactly there.
#pragma once

struct Area {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

struct KnobPlace {
  const char* label;
  Area knob;
  Area display;
  int plateWidth;          // the paper window under the text, centred in the display; narrower where the text is
  bool large;
  double previewValue;     // where the preview puts the dot
  const char* previewText; // what the preview writes in the display
};

constexpr int kFaceWidth = 320;
constexpr int kFaceHeight = 225;

constexpr KnobPlace kKnobs[] = {
    {"DECAY TIME", {50, 71, 95, 116}, {48, 120, 98, 134}, 47, true, 0.5, "50%"},
    {"DAMPING", {224, 71, 269, 116}, {222, 120, 272, 134}, 47, true, 0.5, "50%"},
    {"TRANSPOSE", {149, 86, 171, 108}, {135, 112, 185, 126}, 36, false, 0.5, "0"},
    {"TUNE", {108, 123, 130, 145}, {95, 148, 145, 162}, 47, false, 0.5, "0c"},
    {"DETUNE", {189, 123, 211, 145}, {176, 148, 226, 162}, 47, false, 0.0, "0%"},
    {"MIX", {64, 164, 86, 186}, {51, 189, 101, 203}, 47, false, 0.25, "25%"},
    {"OUTPUT", {233, 164, 255, 186}, {219, 189, 269, 203}, 47, false, 1.0, "-159.9dB"},
};

constexpr Area kBypassKey{131, 162, 193, 190};
constexpr Area kLed{155, 135, 165, 145};
// The click area that opens the about plate reaches past the frame; only its part inside the frame counts.
constexpr Area kAboutTrigger{30, 31, 320, 47};
constexpr Area kAboutPlate{30, 10, 290, 214};
constexpr Area kTitleBand{30, 31, 290, 47};
// The orange box is the size and place of the about plate, which covers it exactly when shown.
constexpr Area kBox{30, 10, 290, 214};

constexpr int kLargeDotSize = 9;
constexpr int kSmallDotSize = 6;
