// LedIndicator shows the off frame up to a value of 0.5 and the on frame above it, from row height / 2 of its
// bitmap, and with no bitmap draws and releases nothing.
#include <gtest/gtest.h>

#include "frame.h"
#include "gui_fixtures.h"
#include "led_indicator.h"
#include "window_offscreen.h"

using namespace gui_test;

namespace {
// Each test puts a LedIndicator on a small CFrame, calls idle() so that the frame redraws, and
// reads single pixels back from the frame. The test gives up its own hold on the bitmap with
// forget() only after the indicator has been constructed with it. rowColor gives each bitmap row
// its own red level, ten per row, so one pixel tells which row was drawn; a byte holds this up to
// row 25.
CColor rowColor(int, int y) { return CColor{static_cast<std::uint8_t>(10 * y), 0, 200, 0}; }
}  // namespace

TEST(LedIndicator, ShowsTheOnFrameOnlyAboveOneHalf) {
  CFrame frame(CRect(0, 0, 40, 40), nullptr);
  CBitmap* bitmap = makeTwoFrameBitmap(20, 20);
  auto* led = new LedIndicator(CRect(10, 10, 30, 20), bitmap);
  bitmap->forget();
  frame.addView(led);
  EXPECT_EQ(led->getValue(), 0.0f);
  struct Case {
    float value;
    CColor shown;
  };
  // 0.5 and 0.50001 straddle the threshold, and the closing 0.2 after 1.0 checks the way back to
  // the off frame.
  for (const Case& c : {Case{0.0f, kRed}, Case{0.5f, kRed}, Case{0.50001f, kGreen}, Case{1.0f, kGreen},
                        Case{0.2f, kRed}}) {
    led->setValue(c.value);
    frame.idle();
    // The rectangle excludes its right and bottom edges, so (10, 10) and (29, 19) are its opposite
    // corner pixels.
    EXPECT_EQ(frame.getPixel(10, 10), c.shown.toPixel()) << c.value;
    EXPECT_EQ(frame.getPixel(29, 19), c.shown.toPixel()) << c.value;
  }
}

TEST(LedIndicator, OnFrameOfAnOddHeightBitmapStartsAtTheTruncatedHalf) {
  CFrame frame(CRect(0, 0, 20, 20), nullptr);
  // 21 / 2 truncates to 10, so the on frame covers rows 10 to 19 and row 20 is not shown.
  CBitmap* bitmap = makeBitmap(10, 21, rowColor);
  auto* led = new LedIndicator(CRect(0, 0, 10, 10), bitmap);
  bitmap->forget();
  frame.addView(led);
  led->setValue(1.0f);
  frame.idle();
  EXPECT_EQ(frame.getPixel(0, 0), rowColor(0, 10).toPixel());
  EXPECT_EQ(frame.getPixel(0, 9), rowColor(0, 19).toPixel());
}

TEST(LedIndicator, ClicksChangeNothing) {
  CFrame frame(CRect(0, 0, 20, 20), nullptr);
  CBitmap* bitmap = makeTwoFrameBitmap(10, 20);
  auto* led = new LedIndicator(CRect(0, 0, 10, 10), bitmap);
  bitmap->forget();
  frame.addView(led);
  // Drawing first clears the dirty flag, so isDirty() below tells whether the click asked for a
  // redraw.
  frame.idle();
  dynamic_cast<OffscreenWindow*>(frame.getWindow())->click(CPoint(5, 5), kLButton);
  EXPECT_EQ(led->getValue(), 0.0f);
  EXPECT_EQ(led->getListener(), nullptr);
  EXPECT_EQ(led->getTag(), 0);
  EXPECT_FALSE(led->isDirty());
}

TEST(LedIndicator, WithoutABitmapDrawsNothing) {
  CFrame frame(CRect(0, 0, 20, 20), nullptr);
  frame.setBackgroundColor(kGrey);
  auto* led = new LedIndicator(CRect(0, 0, 10, 10), nullptr);
  frame.addView(led);
  frame.idle();
  led->setValue(1.0f);
  frame.idle();
  EXPECT_EQ(frame.getPixel(5, 5), kGrey.toPixel());
}
