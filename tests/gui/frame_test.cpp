// CFrame draws its background and views in order with the modal view on top, routes each press to the right view
// and keeps the moves and release with it, redraws only dirty views on idle and owns the views it holds.
#include <gtest/gtest.h>

#include <vector>

#include "control.h"
#include "draw_context.h"
#include "frame.h"
#include "gui_fixtures.h"
#include "window_offscreen.h"

using namespace gui_test;

namespace {

// A control that fills its rectangle with one colour, counts its draws and records the mouse events it gets.
class ProbeView : public CControl {
 public:
  ProbeView(const CRect& size, CColor color, bool takesPress = false, int* destroyed = nullptr)
      : CControl(size), color(color), takesPress(takesPress), destroyed(destroyed) {}
  ~ProbeView() override {
    if (destroyed) ++*destroyed;
  }
  void draw(CDrawContext* context) override {
    ++draws;
    context->setFillColor(color);
    context->fillRect(size);
  }
  bool mouse(CDrawContext*, const CPoint& where, CButtonState) override {
    events.push_back({'d', where});
    return takesPress;
  }
  void mouseMoved(CDrawContext*, const CPoint& where, CButtonState) override { events.push_back({'m', where}); }
  void mouseUp(CDrawContext*, const CPoint& where, CButtonState) override { events.push_back({'u', where}); }

  struct Event {
    char kind;
    CPoint where;
  };
  CColor color;
  bool takesPress;
  int* destroyed;
  int draws = 0;
  std::vector<Event> events;
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = makeSolidBitmap(60, 40, kGrey);
    frame.setBackground(background);
    background->forget();
    lower = new ProbeView(CRect(0, 0, 30, 20), kRed, true);
    upper = new ProbeView(CRect(20, 10, 70, 30), kGreen);  // overlaps lower and hangs past the right edge
    frame.addView(lower);
    frame.addView(upper);
  }
  OffscreenWindow& window() { return *dynamic_cast<OffscreenWindow*>(frame.getWindow()); }
  CColor shown(int x, int y) { return CColor::fromPixel(window().getPixel(x, y)); }

  CFrame frame{CRect(0, 0, 60, 40), nullptr};
  ProbeView* lower = nullptr;
  ProbeView* upper = nullptr;
};

}  // namespace

TEST_F(FrameTest, DrawsBackgroundThenViewsInOrderThenTheModalView) {
  frame.idle();
  EXPECT_EQ(shown(5, 5), kRed);
  EXPECT_EQ(shown(25, 15), kGreen);
  EXPECT_EQ(shown(50, 35), kGrey);
  ASSERT_TRUE(frame.setModalView(lower));
  frame.draw();
  frame.idle();
  EXPECT_EQ(shown(25, 15), kRed);
}

TEST_F(FrameTest, IdleRedrawsOnlyDirtyViewsAndPresentsOnlyWhatChanged) {
  frame.idle();
  window().takePresentedArea();
  const int lowerDraws = lower->draws;
  const int upperDraws = upper->draws;

  frame.idle();
  EXPECT_EQ(lower->draws, lowerDraws);
  EXPECT_TRUE(window().takePresentedArea().isEmpty());

  lower->setValue(0.0f);  // unchanged: stays clean
  upper->setValue(0.7f);
  upper->color = kBlue;
  lower->color = kBlue;
  frame.idle();
  EXPECT_EQ(lower->draws, lowerDraws);
  EXPECT_EQ(upper->draws, upperDraws + 1);
  EXPECT_EQ(window().takePresentedArea(), CRect(20, 10, 60, 30));
  EXPECT_EQ(shown(25, 15), kBlue);
  EXPECT_EQ(shown(5, 5), kRed);
}

TEST_F(FrameTest, WhileModalIdleUpdatesTheModalViewAlone) {
  frame.idle();
  frame.setModalView(upper);
  lower->setValue(1.0f);
  upper->setValue(1.0f);
  const int lowerDraws = lower->draws;
  frame.idle();
  EXPECT_EQ(lower->draws, lowerDraws);
  EXPECT_TRUE(lower->isDirty());
  EXPECT_FALSE(upper->isDirty());
  EXPECT_FALSE(frame.setModalView(lower));  // one modal view at a time
  EXPECT_TRUE(frame.setModalView(nullptr));
  frame.idle();
  EXPECT_EQ(lower->draws, lowerDraws + 1);
}

TEST_F(FrameTest, PressGoesToTheTopmostViewUnderThePointerThatTakesTheMouse) {
  window().click(CPoint(25, 15), kLButton);
  EXPECT_EQ(upper->events.size(), 1u);
  EXPECT_TRUE(lower->events.empty());
  window().click(CPoint(5, 5), kLButton);
  ASSERT_EQ(lower->events.size(), 2u);  // took the press, so the release follows
  EXPECT_EQ(lower->events[1].kind, 'u');
  upper->setMouseEnabled(false);
  window().click(CPoint(25, 15), kLButton);
  EXPECT_EQ(lower->events.size(), 4u);
  EXPECT_EQ(upper->events.size(), 1u);
  // Nothing under the pointer, and outside the frame although inside a view.
  window().click(CPoint(10, 35), kLButton);
  upper->setMouseEnabled(true);
  window().click(CPoint(65, 15), kLButton);
  window().click(CPoint(-1, 5), kLButton);
  EXPECT_EQ(lower->events.size(), 4u);
  EXPECT_EQ(upper->events.size(), 1u);
}

TEST_F(FrameTest, ThePressedViewKeepsTheMovesAndReleaseWhereverThePointerGoes) {
  window().mouseMove(CPoint(5, 5), 0);
  EXPECT_TRUE(lower->events.empty());  // no press, no moves
  window().mouseDown(CPoint(5, 5), kLButton);
  window().mouseMove(CPoint(25, 15), kLButton);
  window().mouseMove(CPoint(500, -40), kLButton);
  window().mouseDown(CPoint(25, 15), kLButton | kRButton);  // a second button during the drag goes nowhere
  window().mouseUp(CPoint(500, -40), 0);
  window().mouseMove(CPoint(6, 6), 0);
  ASSERT_EQ(lower->events.size(), 4u);
  EXPECT_EQ(lower->events[2].kind, 'm');
  EXPECT_EQ(lower->events[2].where, CPoint(500, -40));
  EXPECT_EQ(lower->events[3].kind, 'u');
  EXPECT_TRUE(upper->events.empty());
}

TEST_F(FrameTest, WhileModalOnlyPressesInsideTheModalViewCount) {
  frame.setModalView(upper);
  window().click(CPoint(5, 5), kLButton);
  EXPECT_TRUE(lower->events.empty());
  window().click(CPoint(40, 25), kLButton);
  EXPECT_EQ(upper->events.size(), 1u);
}

TEST_F(FrameTest, OwnsItsViewsAndLetsARemovedOneGo) {
  int destroyed = 0;
  {
    CFrame owner(CRect(0, 0, 10, 10), nullptr);
    auto* pressed = new ProbeView(CRect(0, 0, 10, 10), kRed, true, &destroyed);
    owner.addView(new ProbeView(CRect(0, 0, 5, 5), kRed, false, &destroyed));
    owner.addView(pressed);
    EXPECT_FALSE(owner.addView(pressed));
    EXPECT_EQ(owner.getNbViews(), 2);
    EXPECT_EQ(pressed->getFrame(), &owner);
    auto* window = dynamic_cast<OffscreenWindow*>(owner.getWindow());
    window->mouseDown(CPoint(2, 2), kLButton);
    owner.setModalView(pressed);
    EXPECT_TRUE(owner.removeView(pressed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(owner.getModalView(), nullptr);
    window->mouseMove(CPoint(3, 3), kLButton);  // reaches nobody: the view is gone
    window->mouseUp(CPoint(3, 3), 0);
    EXPECT_EQ(owner.getNbViews(), 1);
  }
  EXPECT_EQ(destroyed, 2);
}
