// COnOffButton shows the upper half of its bitmap at 0 and the lower half otherwise, and a left click toggles
// it, redraws it at once and tells the listener.
#include <gtest/gtest.h>

#include "frame.h"
#include "gui_fixtures.h"
#include "on_off_button.h"
#include "window_offscreen.h"

using namespace gui_test;

namespace {

class OnOffButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* bitmap = makeTwoFrameBitmap(20, 20);
    button = new COnOffButton(CRect(10, 10, 30, 20), &listener, 7, bitmap);
    bitmap->forget();
    frame.addView(button);
    frame.idle();
  }
  OffscreenWindow& window() { return *dynamic_cast<OffscreenWindow*>(frame.getWindow()); }
  CColor shown() { return CColor::fromPixel(window().getPixel(20, 15)); }

  CFrame frame{CRect(0, 0, 40, 40), nullptr};
  RecordingListener listener;
  COnOffButton* button = nullptr;
};

}  // namespace

TEST_F(OnOffButtonTest, ClickTogglesRedrawsAndReports) {
  EXPECT_EQ(shown(), kRed);
  window().click(CPoint(12, 12), kLButton);
  EXPECT_EQ(button->getValue(), 1.0f);
  EXPECT_EQ(shown(), kGreen);  // without waiting for idle
  window().click(CPoint(12, 12), kLButton);
  EXPECT_EQ(button->getValue(), 0.0f);
  EXPECT_EQ(shown(), kRed);
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[0].first, button);
  EXPECT_EQ(listener.calls[0].second, 1.0f);
  EXPECT_EQ(listener.calls[1].second, 0.0f);
}

TEST_F(OnOffButtonTest, AnyValueButZeroIsOnAndTurnsOff) {
  button->setValue(0.5f);
  frame.idle();
  EXPECT_EQ(shown(), kGreen);
  window().click(CPoint(12, 12), kLButton);
  EXPECT_EQ(button->getValue(), 0.0f);
}

TEST_F(OnOffButtonTest, OtherButtonsDoNothing) {
  window().click(CPoint(12, 12), kRButton);
  EXPECT_EQ(button->getValue(), 0.0f);
  EXPECT_TRUE(listener.calls.empty());
}
