// CParamDisplay paints its piece of the background from its back offset, then the text its string-convert
// callback makes of the stored value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame.h"
#include "gui_fixtures.h"
#include "param_display.h"

using namespace gui_test;

namespace {

// A CParamDisplay lies over a frame whose background is the same checkerboard bitmap, so whatever
// differs from the checkerboard inside the display is text. Neighbouring pixels have different
// colours, which makes a background piece that is off by one pixel in x or y show up as
// differences. A convert callback gets only the value and a buffer, so recordingConvert leaves
// what it saw in two globals, which the test reads after idle().
CColor stripes(int x, int y) { return (x + y) % 2 ? kGreen : kGrey; }

float receivedValue = 0.0f;
bool bufferArrivedEmpty = false;
void recordingConvert(float value, char* text) {
  receivedValue = value;
  // Reads kParamDisplayTextSize characters, so the caller's buffer must be at least that long.
  bufferArrivedEmpty = std::all_of(text, text + kParamDisplayTextSize, [](char c) { return c == 0; });
  std::strcpy(text, "88");
}
void emptyConvert(float, char* text) { text[0] = 0; }

class ParamDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = makeBitmap(60, 30, stripes);
    display = new CParamDisplay(kRect, background, 0);
    // With the offset at the display's own corner, its background piece matches the frame's
    // picture beneath it, and differing() is 0 when no text is drawn.
    display->setBackOffset(CPoint(kRect.left, kRect.top));
    display->setHoriAlign(kCenterText);
    display->setFont(kNormalFontVerySmall);
    display->setFontColor(kBlackCColor);
    frame.setBackground(background);
    frame.addView(display);
    background->forget();
  }
  // Pixels inside the display that differ from the background picture under them.
  int differing() const {
    int count = 0;
    for (int y = kRect.top; y < kRect.bottom; ++y)
      for (int x = kRect.left; x < kRect.right; ++x) count += frame.getPixel(x, y) != stripes(x, y).toPixel();
    return count;
  }

  static constexpr CRect kRect{5, 8, 55, 22};
  CFrame frame{CRect(0, 0, 60, 30), nullptr};
  CParamDisplay* display = nullptr;
};

}  // namespace

TEST_F(ParamDisplayTest, HandsTheStoredValueUnclampedToTheCallbackAndDrawsItsText) {
  display->setStringConvert(recordingConvert);
  // 4.0 lies above 1, so a clamp on the way to the callback would show.
  display->setValue(4.0f);
  frame.idle();
  EXPECT_EQ(receivedValue, 4.0f);
  EXPECT_TRUE(bufferArrivedEmpty);
  EXPECT_GT(differing(), 10);
  for (int x = kRect.left; x < kRect.right; ++x) EXPECT_EQ(frame.getPixel(x, kRect.top), stripes(x, kRect.top).toPixel());
}

TEST_F(ParamDisplayTest, RepaintsItsBackgroundPieceUnderEachNewText) {
  display->setStringConvert(recordingConvert);
  frame.idle();
  ASSERT_GT(differing(), 0);
  display->setStringConvert(emptyConvert);
  display->setValue(0.25f);
  frame.idle();
  EXPECT_EQ(differing(), 0);
}

TEST_F(ParamDisplayTest, WithoutACallbackShowsTheValueWithTwoDecimals) {
  display->setValue(0.25f);
  frame.idle();
  // A copy is needed because the next idle() paints over the frame's pixels.
  const std::vector<CPixel> plain(frame.getPixels(), frame.getPixels() + 60 * 30);
  display->setStringConvert([](float, char* text) { std::strcpy(text, "0.25"); });
  // The value stays the same here, so the redraw is asked for outright; without one the comparison
  // would pass on the old pixels.
  display->setDirty();
  frame.idle();
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), frame.getPixels()));
  // Rules out two pictures that agree only because both lack text.
  EXPECT_GT(differing(), 10);
}
