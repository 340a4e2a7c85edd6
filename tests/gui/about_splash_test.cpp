// AboutSplash draws nothing while hidden, shows its plate modally on a click in its trigger area, hides it on a
// click on the plate and gets back exactly its trigger area.
#include <gtest/gtest.h>

#include "about_splash.h"
#include "frame.h"
#include "gui_fixtures.h"
#include "on_off_button.h"
#include "window_offscreen.h"

using namespace gui_test;

namespace {

// A 100 x 80 face with a title band at rows 5..14 whose trigger area runs past the right edge, a plate of
// 60 x 50 shown at (20, 20), and a button beside the plate.
class AboutSplashTest : public ::testing::Test {
 protected:
  static constexpr CRect kTrigger{10, 5, 200, 15};
  static constexpr CRect kPlate{20, 20, 80, 70};

  void SetUp() override {
    CBitmap* background = makeSolidBitmap(100, 80, kGrey);
    frame.setBackground(background);
    background->forget();
    CBitmap* buttonBitmap = makeTwoFrameBitmap(10, 20);
    button = new COnOffButton(CRect(85, 60, 95, 70), &listener, 7, buttonBitmap);
    buttonBitmap->forget();
    frame.addView(button);
    CBitmap* plate = makeSolidBitmap(60, 50, kBlue);
    splash = new AboutSplash(kTrigger, &listener, 10, plate, kPlate, CPoint(0, 0));
    plate->forget();
    frame.addView(splash);
    frame.idle();
    listener.calls.clear();
  }
  OffscreenWindow& window() { return *dynamic_cast<OffscreenWindow*>(frame.getWindow()); }
  CColor shown(int x, int y) { return CColor::fromPixel(window().getPixel(x, y)); }

  CFrame frame{CRect(0, 0, 100, 80), nullptr};
  RecordingListener listener;
  COnOffButton* button = nullptr;
  AboutSplash* splash = nullptr;
};

}  // namespace

TEST_F(AboutSplashTest, HiddenItDrawsNothingEvenOnAFullRedraw) {
  splash->setDirty();
  frame.draw();
  frame.idle();
  EXPECT_EQ(shown(50, 10), kGrey);
  EXPECT_EQ(shown(50, 40), kGrey);

  // The kit's own splash screen would paint its plate there.
  CBitmap* plate = makeSolidBitmap(60, 50, kBlue);
  frame.addView(new CSplashScreen(CRect(0, 75, 10, 80), nullptr, 11, plate, kPlate, CPoint(0, 0)));
  plate->forget();
  frame.draw();
  frame.idle();
  EXPECT_EQ(shown(50, 40), kBlue);
}

TEST_F(AboutSplashTest, ShownModallyUntilThePlateIsClickedThenHiddenAgain) {
  window().click(CPoint(90, 10), kLButton);
  EXPECT_EQ(splash->getValue(), 1.0f);
  EXPECT_EQ(frame.getModalView(), splash);
  EXPECT_EQ(splash->getViewSize(), kPlate);
  EXPECT_EQ(shown(50, 40), kBlue);  // drawn at once
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].first, splash);
  EXPECT_EQ(listener.calls[0].second, 1.0f);

  // Beside the plate nothing answers, and the other controls keep their picture until it goes.
  window().click(CPoint(90, 65), kLButton);
  window().click(CPoint(90, 10), kLButton);
  EXPECT_EQ(button->getValue(), 0.0f);
  button->setValue(1.0f);
  frame.idle();
  EXPECT_EQ(shown(90, 65), kRed);
  EXPECT_EQ(listener.calls.size(), 1u);

  window().click(CPoint(50, 40), kLButton);
  EXPECT_EQ(splash->getValue(), 0.0f);
  EXPECT_EQ(frame.getModalView(), nullptr);
  EXPECT_EQ(splash->getViewSize(), kTrigger);
  EXPECT_EQ(shown(50, 40), kGrey);
  EXPECT_EQ(shown(90, 65), kGreen);  // the whole frame was drawn again
  ASSERT_EQ(listener.calls.size(), 2u);
  EXPECT_EQ(listener.calls[1].second, 0.0f);

  window().click(CPoint(11, 5), kLButton);
  EXPECT_EQ(splash->getValue(), 1.0f);
}

TEST_F(AboutSplashTest, OnlyALeftClickInsideTheTriggerAreaShowsIt) {
  window().click(CPoint(50, 15), kLButton);  // just below the band
  window().click(CPoint(150, 10), kLButton);  // in the trigger area, past the frame's edge
  window().click(CPoint(50, 10), kRButton);
  EXPECT_EQ(splash->getValue(), 0.0f);
  EXPECT_EQ(frame.getModalView(), nullptr);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(AboutSplashTest, StaysHiddenWhenAnotherViewIsModal) {
  frame.setModalView(button);
  EXPECT_FALSE(splash->mouse(frame.getDrawContext(), CPoint(50, 10), kLButton));
  EXPECT_EQ(splash->getValue(), 0.0f);
  EXPECT_EQ(splash->getViewSize(), kTrigger);
  EXPECT_EQ(frame.getModalView(), button);
  EXPECT_TRUE(listener.calls.empty());
}
