// The numbers of the editor's six pictures among the library's bitmap resources, and the tag of the about plate.
#pragma once

#include <cstdint>

enum EditorBitmapId : std::int32_t {
  kBackgroundBitmapId = 128,  // the whole face, 320 x 225
  kLargeDotBitmapId = 129,    // the handle of the two large knobs, 9 x 9
  kSmallDotBitmapId = 130,    // the handle of the five small knobs, 6 x 6
  kLedBitmapId = 131,         // the bypass lamp, unlit above and lit below, 10 x 20
  kBypassBitmapId = 132,      // the bypass key, released above and pressed below, 62 x 56
  kAboutBitmapId = 200,       // the about plate, 260 x 204
};

// Outside the parameter indices 0..7, so a click on the about plate never changes a parameter.
constexpr std::int32_t kAboutTag = 10;
