// Where the face's controls are, in frame pixels (left, top, right, bottom; right and bottom one past the
// last pixel). The editor places its controls here and the painter paints each cap, display plate, key and
// lamp here, so a control and the picture under it cannot drift. Constant data; any thread.
#pragma once

#include "resonance_parameter.h"

struct FaceArea {
  int left, top, right, bottom;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr double centreX() const { return (left + right) / 2.0; }
  constexpr double centreY() const { return (top + bottom) / 2.0; }
};

constexpr int kFaceWidth = 320;
constexpr int kFaceHeight = 225;

// A knob and the value display under it.
struct KnobPlace {
  ResonanceParameter parameter;
  FaceArea knob;
  FaceArea display;
  bool large;  // 45 x 45 with the large dot, or 22 x 22 with the small one
};

// In the order the editor adds them to its frame.
constexpr KnobPlace kKnobPlaces[] = {
    {kDecay, {50, 71, 95, 116}, {48, 120, 98, 134}, true},
    {kDamp, {224, 71, 269, 116}, {222, 120, 272, 134}, true},
    {kTranspose, {149, 86, 171, 108}, {135, 112, 185, 126}, false},
    {kTune, {108, 123, 130, 145}, {95, 148, 145, 162}, false},
    {kDetune, {189, 123, 211, 145}, {176, 148, 226, 162}, false},
    {kMix, {64, 164, 86, 186}, {51, 189, 101, 203}, false},
    {kOutput, {233, 164, 255, 186}, {219, 189, 269, 203}, false},
};

// The bypass key and lamp: each one frame of its two-frame picture.
constexpr FaceArea kBypassKey{131, 162, 193, 190};
constexpr FaceArea kBypassLamp{155, 135, 165, 145};
// The click area that opens the about plate, over the title band. It reaches past the frame's right edge, as the
// editor has always had it; only its part inside the frame receives clicks.
constexpr FaceArea kAboutTrigger{30, 31, 389, 47};
constexpr FaceArea kAboutPlate{30, 10, 290, 214};

// The sizes the face is painted at, as a percentage of the sizes above: every picture exists at each, drawn from
// the same artwork, and an editor at any other factor shows the nearest of them at or above it.
constexpr int kPaintedScales[] = {100, 150, 200};

// A length of the face at `percent`, to the nearest pixel (a half pixel rounds up), so every control, cap and
// picture lands on the same pixel in the editor and in the painter.
constexpr int scaledLength(int length, int percent) { return (length * percent * 2 + 100) / 200; }
constexpr FaceArea scaledArea(const FaceArea& area, int percent) {
  return {scaledLength(area.left, percent), scaledLength(area.top, percent), scaledLength(area.right, percent),
          scaledLength(area.bottom, percent)};
}

// `area` cut to the frame.
constexpr FaceArea insideFace(const FaceArea& area) {
  return {area.left < 0 ? 0 : area.left, area.top < 0 ? 0 : area.top,
          area.right > kFaceWidth ? kFaceWidth : area.right, area.bottom > kFaceHeight ? kFaceHeight : area.bottom};
}
