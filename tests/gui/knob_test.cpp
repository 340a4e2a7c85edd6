// CKnob draws its handle on the 270-degree arc for its value and follows linear and circular drags at the
// stated rates, with a control-click setting its default value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame.h"
#include "gui_fixtures.h"
#include "knob.h"
#include "window_offscreen.h"

using namespace gui_test;

namespace {

// A large knob at its place on the editor face, with the 9 x 9 dot as its handle.
class KnobTest : public ::testing::Test {
 protected:
  static constexpr CRect kKnobRect{50, 71, 95, 116};

  void SetUp() override {
    savedMode = getProcessKnobMode();
    setProcessKnobMode(kLinearMode);
    CBitmap* background = makeSolidBitmap(120, 130, kGrey);
    CBitmap* dot = makeDot();
    frame.setBackground(background);
    knob = new CKnob(kKnobRect, &listener, 2, background, dot, CPoint(kKnobRect.left, kKnobRect.top));
    knob->setDefaultValue(0.3f);
    knob->setValue(0.5f);
    frame.addView(knob);
    background->forget();
    dot->forget();
    frame.idle();
  }
  void TearDown() override { setProcessKnobMode(savedMode); }

  OffscreenWindow& window() { return *dynamic_cast<OffscreenWindow*>(frame.getWindow()); }
  CColor shown(int x, int y) { return CColor::fromPixel(window().getPixel(x, y)); }
  // Presses at the knob's centre and moves by (dx, dy) in `steps` equal moves, holding `buttons`.
  void drag(int dx, int dy, CButtonState buttons, int steps = 5) {
    const CPoint start(72, 93);
    window().mouseDown(start, buttons);
    for (int i = 1; i <= steps; ++i) window().mouseMove(CPoint(start.h + dx * i / steps, start.v + dy * i / steps), buttons);
    window().mouseUp(CPoint(start.h + dx, start.v + dy), buttons & ~kLButton);
  }

  std::int32_t savedMode = kCircularMode;
  CFrame frame{CRect(0, 0, 120, 130), nullptr};
  RecordingListener listener;
  CKnob* knob = nullptr;
};

}  // namespace

TEST_F(KnobTest, HandleLandsOnTheArcAndOnlyItsWhiteStaysOut) {
  struct Case {
    float value;
    CPoint centre;  // within the knob: the arc's radius is 22.5 - 7 = 15.5 about (22.5, 22.5)
  };
  for (const Case& c : {Case{0.0f, {12, 33}}, Case{0.5f, {23, 7}}, Case{1.0f, {33, 33}}}) {
    knob->setValue(c.value);
    frame.idle();
    const int x = kKnobRect.left + c.centre.h;
    const int y = kKnobRect.top + c.centre.v;
    EXPECT_EQ(knob->handleCentre(), CPoint(x, y)) << c.value;
    EXPECT_EQ(shown(x, y), kDotBlue) << c.value;
    EXPECT_EQ(shown(x + 3, y), kDotBlue) << c.value;
    EXPECT_EQ(shown(x + 4, y), kGrey) << c.value;  // white surround, left out
    EXPECT_EQ(shown(x - 4, y - 4), kGrey) << c.value;
    EXPECT_EQ(shown(x - 4, y), kNearWhite) << c.value;  // not pure white, so drawn
  }
  // The knob repaints its piece of the background, so the handle of value 0 is gone at value 1.
  EXPECT_EQ(shown(kKnobRect.left + 12, kKnobRect.top + 33), kGrey);
}

// A host may set any float, and the knob keeps it as received. One that is not finite draws at the minimum, and
// a drag or the wheel moves on from there; a huge one still lands on the knob's circle.
TEST_F(KnobTest, AValueThatIsNotFiniteShowsAtTheMinimumAndIsKept) {
  const CPoint minimum(kKnobRect.left + 12, kKnobRect.top + 33);
  for (const float value : {NAN, INFINITY, -INFINITY}) {
    knob->setValue(value);
    frame.idle();
    EXPECT_EQ(knob->handleCentre(), minimum) << value;
    EXPECT_EQ(shown(minimum.h, minimum.v), kDotBlue) << value;
    EXPECT_TRUE(knob->getValue() == value || (std::isnan(value) && std::isnan(knob->getValue()))) << "kept";
    listener.calls.clear();
    drag(50, 0, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.25, 1e-5) << value;
    ASSERT_FALSE(listener.calls.empty()) << value;
    EXPECT_EQ(listener.calls.back().second, knob->getValue()) << value;
    knob->setValue(value);
    window().wheel(CPoint(72, 93), 1.0f, 0);
    EXPECT_NEAR(knob->getValue(), 0.01, 1e-6) << "a notch up from the minimum, " << value;
  }
  for (const float value : {1e38f, -1e38f, 3.4028235e38f, -3.4028235e38f, 1e-45f}) {
    knob->setValue(value);
    frame.idle();
    const CPoint centre = knob->handleCentre();
    const double dx = centre.h - (kKnobRect.left + 22.5), dy = centre.v - (kKnobRect.top + 22.5);
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 15.5, 1.0) << value;
  }
}

// Points as far from the knob as the coordinates reach: the travel is worked out without overflow.
TEST_F(KnobTest, ADragToTheFarthestPointsEndsAtTheEnds) {
  const std::int32_t kFar = 2147483647;
  window().mouseDown(CPoint(72, 93), kLButton);
  window().mouseMove(CPoint(kFar, -kFar - 1), kLButton);
  EXPECT_EQ(knob->getValue(), 1.0f);
  window().mouseMove(CPoint(-kFar - 1, kFar), kLButton);
  EXPECT_EQ(knob->getValue(), 0.0f);
  window().mouseUp(CPoint(-kFar - 1, kFar), 0);
}

TEST_F(KnobTest, LinearDragFollowsRightwardPlusUpwardTravel) {
  struct Case {
    const char* name;
    int dx, dy;
    CButtonState buttons;
    float expected;
  };
  const Case cases[] = {
      {"right", 50, 0, kLButton, 0.75f},
      {"up", 0, -50, kLButton, 0.75f},
      {"left and down", -20, 30, kLButton, 0.25f},
      {"right and down cancel", 30, 30, kLButton, 0.5f},
      {"shift: 300 pixels", 75, 0, kLButton | kShift, 0.75f},
      {"shift and down", 0, 150, kLButton | kShift, 0.0f},
      {"past the top end", 300, 0, kLButton, 1.0f},
      {"past the bottom end", -300, 0, kLButton, 0.0f},
      {"control with shift is no reset", 60, 0, kLButton | kControl | kShift, 0.7f},
  };
  for (const Case& c : cases) {
    knob->setValue(0.5f);
    listener.calls.clear();
    drag(c.dx, c.dy, c.buttons);
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-5) << c.name;
    if (c.expected != 0.5f) {
      ASSERT_FALSE(listener.calls.empty()) << c.name;
      EXPECT_EQ(listener.calls.back().first, knob);
      EXPECT_EQ(listener.calls.back().second, knob->getValue()) << c.name;
    }
  }
}

TEST_F(KnobTest, DragKeepsItsPlaceWhenShiftChangesAndReversesAtOnceFromAnEnd) {
  window().mouseDown(CPoint(72, 93), kLButton);
  window().mouseMove(CPoint(122, 93), kLButton);
  EXPECT_NEAR(knob->getValue(), 0.75, 1e-5);
  window().mouseMove(CPoint(152, 93), kLButton | kShift);
  EXPECT_NEAR(knob->getValue(), 0.85, 1e-5);
  window().mouseMove(CPoint(400, 93), kLButton);
  EXPECT_EQ(knob->getValue(), 1.0f);
  window().mouseMove(CPoint(380, 93), kLButton);
  EXPECT_NEAR(knob->getValue(), 0.9, 1e-5);
  window().mouseUp(CPoint(380, 93), 0);
  window().mouseMove(CPoint(0, 93), kLButton);
  EXPECT_NEAR(knob->getValue(), 0.9, 1e-5);
}

TEST_F(KnobTest, AltDragsCircularlyWithTheValueAtThePointersAngle) {
  // Centre (72.5, 93.5). Left of it is 180 degrees, a sixth of the way along the arc; once pressed, the
  // pointer may leave the knob.
  window().mouseDown(CPoint(55, 93), kLButton | kAlt);
  EXPECT_NEAR(knob->getValue(), 1.0 / 6.0, 0.01);
  struct Case {
    CPoint where;
    double expected;
  };
  for (const Case& c : {Case{{72, 53}, 0.5}, Case{{112, 93}, 5.0 / 6.0}, Case{{90, 130}, 1.0}, Case{{55, 130}, 0.0},
                        Case{{44, 65}, 1.0 / 3.0}}) {
    window().mouseMove(c.where, kLButton | kAlt);
    EXPECT_NEAR(knob->getValue(), c.expected, 0.01) << c.where.h << "," << c.where.v;
  }
  window().mouseUp(CPoint(44, 65), 0);
}

TEST_F(KnobTest, AltSwitchesACircularProcessModeToLinear) {
  setProcessKnobMode(kCircularMode);
  window().mouseDown(CPoint(90, 93), kLButton);
  EXPECT_NEAR(knob->getValue(), 5.0 / 6.0, 0.01);
  window().mouseUp(CPoint(90, 93), 0);
  knob->setValue(0.5f);
  drag(50, 0, kLButton | kAlt);
  EXPECT_NEAR(knob->getValue(), 0.75, 1e-5);
}

TEST_F(KnobTest, RelativeCircularModeMovesByTheAngleTurned) {
  setProcessKnobMode(kRelativCircularMode);
  window().mouseDown(CPoint(90, 93), kLButton);  // right of the centre: no jump to the pointer's angle
  EXPECT_EQ(knob->getValue(), 0.5f);
  window().mouseMove(CPoint(72, 53), kLButton);  // a quarter turn counter-clockwise
  EXPECT_NEAR(knob->getValue(), 0.5 - 90.0 / 270.0, 0.01);
  window().mouseMove(CPoint(112, 93), kLButton);
  EXPECT_NEAR(knob->getValue(), 0.5, 0.01);
  window().mouseUp(CPoint(112, 93), 0);
}

TEST_F(KnobTest, ControlClickSetsAndReportsTheDefaultValue) {
  window().click(CPoint(60, 80), kLButton | kControl);
  EXPECT_EQ(knob->getValue(), 0.3f);
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].second, 0.3f);
  // The click starts no drag.
  window().mouseMove(CPoint(200, 80), kLButton);
  EXPECT_EQ(knob->getValue(), 0.3f);
  // A press without the left button does nothing.
  listener.calls.clear();
  knob->setValue(0.5f);
  window().mouseDown(CPoint(60, 80), kRButton | kControl);
  window().mouseMove(CPoint(200, 80), kRButton);
  EXPECT_EQ(knob->getValue(), 0.5f);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(KnobTest, WheelTurnsByAHundredthPerNotchAndAFiveHundredthWithShift) {
  struct Case {
    const char* name;
    float start;
    float notches;
    CButtonState buttons;
    float expected;
  };
  const Case cases[] = {
      {"one notch away", 0.5f, 1.0f, 0, 0.51f},
      {"three notches towards", 0.5f, -3.0f, 0, 0.47f},
      {"shift: finer", 0.5f, 1.0f, kShift, 0.502f},
      {"shift, towards", 0.5f, -5.0f, kShift, 0.49f},
      {"a fine wheel's part of a notch", 0.5f, 0.25f, 0, 0.5025f},
      {"stops at the top", 0.995f, 2.0f, 0, 1.0f},
      {"stops at the bottom", 0.005f, -2.0f, 0, 0.0f},
      {"control is no reset", 0.5f, 1.0f, kControl, 0.51f},
  };
  for (const Case& c : cases) {
    knob->setValue(c.start);
    listener.calls.clear();
    window().wheel(CPoint(72, 93), c.notches, c.buttons);
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-6) << c.name;
    // Through the listener, as a drag: the editor tells the host.
    ASSERT_EQ(listener.calls.size(), 1u) << c.name;
    EXPECT_EQ(listener.calls[0].first, knob);
    EXPECT_EQ(listener.calls[0].second, knob->getValue()) << c.name;
  }
  // At an end, a notch further changes nothing and tells no one.
  knob->setValue(1.0f);
  listener.calls.clear();
  window().wheel(CPoint(72, 93), 1.0f, 0);
  window().wheel(CPoint(72, 93), -1.0f, 0);
  EXPECT_EQ(knob->getValue(), 0.99f);
  EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(KnobTest, WheelReachesOnlyTheKnobUnderThePointerAndWaitsForADragToEnd) {
  knob->setValue(0.5f);
  window().wheel(CPoint(10, 10), 1.0f, 0);
  window().wheel(CPoint(kKnobRect.right, 93), 1.0f, 0);  // just outside
  EXPECT_EQ(knob->getValue(), 0.5f);
  EXPECT_TRUE(listener.calls.empty());
  window().mouseDown(CPoint(72, 93), kLButton);
  window().wheel(CPoint(72, 93), 5.0f, kLButton);
  EXPECT_EQ(knob->getValue(), 0.5f);
  window().mouseUp(CPoint(72, 93), 0);
  window().wheel(CPoint(72, 93), 5.0f, 0);
  EXPECT_NEAR(knob->getValue(), 0.55f, 1e-6);
}
