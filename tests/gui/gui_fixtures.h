// Small pictures and helpers the GUI tests build their fixtures from.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "bitmap.h"
#include "color.h"
#include "control.h"
#include "control_listener.h"

namespace gui_test {

constexpr CColor kRed{255, 0, 0, 0};
constexpr CColor kGreen{0, 255, 0, 0};
constexpr CColor kBlue{0, 0, 255, 0};
constexpr CColor kGrey{128, 128, 128, 0};
constexpr CColor kDotBlue{20, 30, 120, 0};
constexpr CColor kNearWhite{254, 255, 255, 0};

using PixelFunction = std::function<CColor(int x, int y)>;

// The bytes of a 24-bit uncompressed BMP file, stored bottom-up as usual or top-down (negative height).
std::vector<unsigned char> bmpFile(int width, int height, const PixelFunction& pixel, bool topDown = false);
// A bitmap decoded from such a file; the caller holds its one reference.
CBitmap* makeBitmap(int width, int height, const PixelFunction& pixel);
// A bitmap of one colour.
CBitmap* makeSolidBitmap(int width, int height, const CColor& color);
// A 9 x 9 dark-blue round dot on pure white, with one near-white pixel at its centre row's left end (0, 4).
CBitmap* makeDot();
// Two frames of width x (height / 2) stacked: red above, green below (an odd last row is blue).
CBitmap* makeTwoFrameBitmap(int width = 20, int height = 20);

// Records every valueChanged call with the control's value at that moment.
struct RecordingListener : CControlListener {
  std::vector<std::pair<CControl*, float>> calls;
  void valueChanged(CDrawContext* /*context*/, CControl* control) override {
    calls.emplace_back(control, control->getValue());
  }
};

}  // namespace gui_test
