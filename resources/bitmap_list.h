// The editor's six pictures, each named once: its resource number, its file in resources/ (NAME.bmp, and the
// larger sets NAME_150.png and NAME_200.png) and the constant the editor loads it by. The editor's numbers, the
// embedded table, and the build (which reads this list to embed the files and to write the Windows resource
// script) all take them from here. Constant data.
#pragma once

// X(number, file, constant) for each picture, in the order of their numbers. Sizes at 100 %: the face 320 x 225,
// the dots of the two large and the five small knobs 9 x 9 and 6 x 6, the bypass lamp (unlit above, lit below)
// 10 x 20, the bypass key (released above, pressed below) 62 x 56, the about plate 260 x 204.
#define RESONANCE_BITMAPS(X)              \
  X(128, background, kBackgroundBitmapId) \
  X(129, large_dot, kLargeDotBitmapId)    \
  X(130, small_dot, kSmallDotBitmapId)    \
  X(131, led, kLedBitmapId)               \
  X(132, bypass, kBypassBitmapId)         \
  X(200, about, kAboutBitmapId)

// The number of picture `id` in the set painted at `percent` (100, 150 or 200): the picture's own number at
// 100 %, and the percentage times 100 added for a larger set (15128 is the face at 150 %).
constexpr int scaledBitmapId(int id, int percent) { return percent == 100 ? id : id + percent * 100; }
