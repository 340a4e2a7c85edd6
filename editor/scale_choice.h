// Which factor the face is drawn at, and which painted set shows it. Pure functions; any thread.
#pragma once

#include <cmath>

#include "face_layout.h"

// What each source says, 0 where it says nothing.
struct ScaleSources {
  double host = 0.0;     // the host's factor (VST 2 'PreS', LV2 ui:scaleFactor, VST 3, CLAP)
  int userPercent = 0;   // the user's own zoom for this plug-in (100, 150 or 200); 0 follows the desktop
  double desktop = 0.0;  // the desktop's (desktop_scale.h)
};

// The first source that says something: the host, which knows the screen its window is on, then the user's choice,
// then the desktop; 1 when none does.
inline double chosenScaleFactor(const ScaleSources& sources) {
  auto usable = [](double factor) { return std::isfinite(factor) && factor > 0.0; };
  if (usable(sources.host)) return sources.host;
  if (sources.userPercent > 0) return sources.userPercent / 100.0;
  if (usable(sources.desktop)) return sources.desktop;
  return 1.0;
}

// The painted set for `factor`: the smallest at or above it, so the face is never smaller than asked nor drawn
// from blown-up pixels; the largest for a factor beyond it, and 100 % for anything smaller than 1 or not a number.
// A factor between two sets shows the larger set at its own size: resampling a picture to an odd size blurs its
// type and edges, and the few extra pixels cost less than that.
inline int paintedPercentFor(double factor) {
  if (!(factor > 1.0)) return kPaintedScales[0];
  // A hundredth of a percent of slack, for factors such as 1.5000001 that come from a DPI's division.
  for (int percent : kPaintedScales)
    if (factor * 100.0 <= percent + 0.01) return percent;
  return kPaintedScales[sizeof kPaintedScales / sizeof kPaintedScales[0] - 1];
}
