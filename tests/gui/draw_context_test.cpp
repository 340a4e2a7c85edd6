// Text is drawn anti-aliased in Liberation Sans at the font's character height, one line centred in its
// rectangle, clipped to it, with the background between the strokes left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw_context.h"
#include "gui_fixtures.h"

using namespace gui_test;

namespace {

struct Canvas {
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 40;
  std::vector<CPixel> pixels;
  CDrawContext context;
  explicit Canvas(CColor fill = kWhiteCColor)
      : pixels(kWidth * kHeight, fill.toPixel()), context(pixels.data(), kWidth, kHeight) {
    context.setFont(kNormalFontVerySmall);
    context.setFontColor(kBlackCColor);
  }
  // Bounding box of every pixel that is no longer `fill`.
  CRect ink(CColor fill = kWhiteCColor) const {
    CRect box;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (pixels[y * kWidth + x] != fill.toPixel()) box = box.unite(CRect(x, y, x + 1, y + 1));
    return box;
  }
};

}  // namespace

TEST(DrawString, CentresOneLineInItsRectangle) {
  const CRect rect(10, 10, 60, 24);
  for (const char* text : {"0%", "-100c", "-159.9dB"}) {
    Canvas canvas;
    canvas.context.drawString(text, rect, false, kCenterText);
    const CRect box = canvas.ink();
    ASSERT_FALSE(box.isEmpty()) << text;
    EXPECT_NEAR((box.left + box.right) / 2.0, (rect.left + rect.right) / 2.0, 1.0) << text;
    // Digits sit on the baseline and reach the cap height, so their box is centred within a pixel and a half of
    // the line's middle (the line box also holds the descent).
    EXPECT_NEAR((box.top + box.bottom) / 2.0, (rect.top + rect.bottom) / 2.0, 1.5) << text;
    EXPECT_EQ(box.intersection(rect), box) << text;
  }
}

TEST(DrawString, VerySmallFontIsNinePixelsHighAndAntiAliased) {
  Canvas canvas;
  canvas.context.drawString("H", CRect(0, 0, 40, 20));
  const CRect box = canvas.ink();
  // Liberation Sans's capitals stand 0.73 of the character height: 6.6 pixels at 9.
  EXPECT_GE(box.height(), 6);
  EXPECT_LE(box.height(), 7);
  bool partial = false;
  bool solid = false;
  for (CPixel p : canvas.pixels) {
    const CColor c = CColor::fromPixel(p);
    if (c.red > 0 && c.red < 255) partial = true;
    if (c.red < 100) solid = true;
  }
  EXPECT_TRUE(partial);
  EXPECT_TRUE(solid);

  Canvas larger;
  larger.context.setFont(kNormalFont);
  larger.context.drawString("H", CRect(0, 0, 40, 20));
  EXPECT_GT(larger.ink().height(), box.height());
}

TEST(DrawString, LeavesTheBackgroundAndBlendsOverIt) {
  Canvas canvas(kGreen);
  canvas.context.setFontColor(kRed);
  canvas.context.drawString("88", CRect(0, 0, 40, 20));
  for (CPixel p : canvas.pixels) {
    const CColor c = CColor::fromPixel(p);
    // Every pixel is a mix of the background and the font colour, nothing else.
    EXPECT_EQ(c.blue, 0);
    EXPECT_NEAR(c.red + c.green, 255, 1);
  }
  EXPECT_EQ(canvas.pixels[0], kGreen.toPixel());
}

TEST(DrawString, IsClippedToItsRectangleAndReportsWhatItDrew) {
  Canvas canvas;
  const CRect rect(30, 10, 40, 24);
  canvas.context.drawString("a text far too long for its place", rect);
  const CRect box = canvas.ink();
  EXPECT_EQ(box.intersection(rect), box);
  EXPECT_EQ(box.left, rect.left);
  EXPECT_EQ(box.right, rect.right);
  EXPECT_EQ(canvas.context.takeDrawnArea(), box);
}

TEST(DrawString, AlignsLeftAndRightAndFillsWhenOpaque) {
  const CRect rect(10, 10, 70, 24);
  Canvas left;
  left.context.drawString("50%", rect, false, kLeftText);
  EXPECT_LE(left.ink().left - rect.left, 1);
  Canvas right;
  right.context.drawString("50%", rect, false, kRightText);
  EXPECT_LE(rect.right - right.ink().right, 1);

  Canvas opaque;
  opaque.context.setFillColor(kBlue);
  opaque.context.drawString("", rect, true);
  EXPECT_EQ(opaque.ink(), rect);
}
