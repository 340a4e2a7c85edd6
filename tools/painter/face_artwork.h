// What the painter adds to the face's layout (face_layout.h): the label and paper window of each knob, the
// preview the review pictures show, and the shapes that only the picture has.
#pragma once

#include "face_layout.h"

struct KnobArtwork {
  ResonanceParameter parameter;
  const char* label;
  int plateWidth;          // the paper window under the text, centred in the display; narrower where the text is
  double previewValue;     // where the preview puts the dot
  const char* previewText; // what the preview writes in the display
};

constexpr KnobArtwork kKnobArtwork[] = {
    {kDecay, "DECAY TIME", 47, 0.5, "50%"},
    {kDamp, "DAMPING", 47, 0.5, "50%"},
    {kTranspose, "TRANSPOSE", 36, 0.5, "0"},
    {kTune, "TUNE", 47, 0.5, "0c"},
    {kDetune, "DETUNE", 47, 0.0, "0%"},
    {kMix, "MIX", 47, 0.25, "25%"},
    {kOutput, "OUTPUT", 47, 1.0, "-159.9dB"},
};

// The artwork of `parameter`'s knob.
constexpr const KnobArtwork& artworkOf(ResonanceParameter parameter) {
  for (const KnobArtwork& artwork : kKnobArtwork)
    if (artwork.parameter == parameter) return artwork;
  return kKnobArtwork[0];
}

constexpr FaceArea kTitleBand{30, 31, 290, 47};
// The orange box is the size and place of the about plate, which covers it exactly when shown.
constexpr FaceArea kBox = kAboutPlate;

constexpr int kLargeDotSize = 9;
constexpr int kSmallDotSize = 6;
