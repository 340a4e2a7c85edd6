// The editor at 1.5 and 2: every control at its place on the face scaled, a click or a drag at the scaled place
// does what it does at 1, the texts are the font drawn at the scaled size and not a picture blown up, and the
// user's zoom menu opens from a right-click, makes its choice through the host's resize call and keeps the old
// size when the host refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "about_splash.h"
#include "buttons.h"
#include "editor_bitmaps.h"
#include "editor_host.h"
#include "face_layout.h"
#include "knob.h"
#include "param_display.h"
#include "resonance_editor.h"
#include "zoom_menu.h"
#include "zoom_setting.h"

using namespace editor_test;

namespace {

constexpr int kLargerSets[] = {150, 200};

CRect scaled(const CRect& rect, int percent) {
  return CRect(scaledLength(rect.left, percent), scaledLength(rect.top, percent), scaledLength(rect.right, percent),
               scaledLength(rect.bottom, percent));
}

CPoint centre(const CRect& rect) { return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }

// The box of the pixels a value display's text changed on the face under it.
CRect inkOf(const OffscreenWindow& window, const CRect& area, const CBitmap& face) {
  CRect ink(area.right, area.bottom, area.left, area.top);
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x) {
      if (window.getPixel(x, y) == face.getPixel(x, y)) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  return ink;
}

}  // namespace

TEST(EditorScale, EveryControlSitsAtItsScaledPlace) {
  EditorHost one;
  one.open();
  for (int percent : kLargerSets) {
    SCOPED_TRACE(percent);
    EditorHost host;
    host.setScaleFactor(percent / 100.0f);
    host.open();
    ASSERT_EQ(host.frame()->getWidth(), scaledLength(320, percent));
    ASSERT_EQ(host.frame()->getHeight(), scaledLength(225, percent));
    ASSERT_EQ(host.frame()->getNbViews(), kViewCount);
    for (int view = 0; view < kViewCount; ++view) {
      const CRect& at = host.frame()->getView(view)->getViewSize();
      const CRect wanted = scaled(one.frame()->getView(view)->getViewSize(), percent);
      EXPECT_TRUE(at == wanted) << "view " << view << ": (" << at.left << ", " << at.top << ", " << at.right << ", "
                                << at.bottom << ")";
    }
  }
}

TEST(EditorScale, AClickOrDragAtTheScaledPlaceDoesWhatItDoesAtOne) {
  for (int percent : kLargerSets) {
    SCOPED_TRACE(percent);
    EditorHost host;
    host.setScaleFactor(percent / 100.0f);
    for (VstInt32 i = 0; i < 7; ++i) host.setParameter(i, 0.9f);
    host.open();
    host.idle();
    for (int view = kDecayKnobView; view <= kOutputKnobView; view += 2) {
      auto* knob = host.view<CKnob>(view);
      const VstInt32 index = knob->getTag();
      SCOPED_TRACE(index);
      // A Ctrl-click resets it, and a drag of 20 pixels of the face at 1 upwards turns it by a tenth.
      host.window()->click(host.centreOf(view), kLButton | kControl);
      const float reset = host.getParameter(index);
      EXPECT_EQ(reset, knob->getDefaultValue());
      const CPoint start = host.centreOf(view);
      const std::int32_t travel = scaledLength(20, percent);
      host.window()->mouseDown(start, kLButton);
      host.window()->mouseMove(CPoint(start.h, start.v - travel), kLButton);
      host.window()->mouseUp(CPoint(start.h, start.v - travel), 0);
      EXPECT_NEAR(host.getParameter(index), reset + 0.1f, 1e-5f);
    }
    host.window()->click(centre(scaled(kBypassKeyRect, percent)), kLButton);
    EXPECT_EQ(host.getParameter(kBypass), 1.0f);
    // The title band opens the about plate at its scaled size, over the scaled face.
    host.window()->click(CPoint(scaledLength(300, percent), scaledLength(40, percent)), kLButton);
    auto* about = host.view<AboutSplash>(kAboutSplashView);
    EXPECT_EQ(about->getValue(), 1.0f);
    EXPECT_TRUE(about->getViewSize() == scaled(CRect(30, 10, 290, 214), percent));
  }
}

// The handle travels on the circle of the face at 1 scaled: at the ends and the top of its travel the dot's centre
// is the scaled centre at 1, to within the pixel the rounding of the scaled rectangle moves it.
TEST(EditorScale, TheKnobsHandleTravelsOnTheScaledCircle) {
  for (float value : {0.0f, 0.5f, 1.0f}) {
    EditorHost one;
    EditorHost two;
    two.setScaleFactor(2.0f);
    for (VstInt32 i = 0; i < 7; ++i) {
      one.setParameter(i, value);
      two.setParameter(i, value);
    }
    one.open();
    two.open();
    for (int view = kDecayKnobView; view <= kOutputKnobView; view += 2) {
      const CPoint atOne = one.view<CKnob>(view)->handleCentre();
      const CPoint atTwo = two.view<CKnob>(view)->handleCentre();
      EXPECT_LE(std::abs(atTwo.h - 2 * atOne.h), 1) << view << " at " << value;
      EXPECT_LE(std::abs(atTwo.v - 2 * atOne.v), 1) << view << " at " << value;
    }
  }
}

// At 2 each value's text is the font rasterised at twice its size: its ink is twice as wide and as tall as at 1,
// to within a pixel of hinting, and it is not the text at 1 doubled, pixel for pixel, anywhere along its strokes.
TEST(EditorScale, TextsAreTheFontAtTwiceItsSizeNotPixelsDoubled) {
  EditorHost one;
  EditorHost two;
  two.setScaleFactor(2.0f);
  one.open();
  two.open();
  one.idle();
  two.idle();
  const Picture faceOne(kBackgroundBitmapId);
  const Picture faceTwo(scaledBitmapId(kBackgroundBitmapId, 200));
  for (int view = kDecayDisplayView; view <= kOutputDisplayView; view += 2) {
    SCOPED_TRACE(view);
    const CRect area = one.frame()->getView(view)->getViewSize();
    const CRect inkOne = inkOf(*one.window(), area, *faceOne.get());
    const CRect inkTwo = inkOf(*two.window(), scaled(area, 200), *faceTwo.get());
    ASSERT_GT(inkOne.width(), 0);
    EXPECT_NEAR(inkTwo.width(), 2 * inkOne.width(), 2);
    EXPECT_NEAR(inkTwo.height(), 2 * inkOne.height(), 2);
    int differing = 0;
    int inked = 0;
    for (std::int32_t y = inkOne.top; y < inkOne.bottom; ++y)
      for (std::int32_t x = inkOne.left; x < inkOne.right; ++x) {
        const CPixel atOne = one.window()->getPixel(x, y);
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            ++inked;
            if (two.window()->getPixel(2 * x + dx, 2 * y + dy) != atOne) ++differing;
          }
      }
    EXPECT_GT(differing, inked / 3) << differing << " of " << inked;
  }
}

TEST(EditorZoom, ARightClickOpensTheMenuAndAChoiceResizesThroughTheHost) {
  for (int percent : {100, 150, 200}) {
    SCOPED_TRACE(percent);
    EditorHost host;
    ASSERT_TRUE(writeZoomSetting(host.zoomSettingPath, percent));
    // As hosts do: the size first, then the window of that size.
    host.editorSize();
    host.open();
    host.idle();
    ASSERT_EQ(host.frame()->getWidth(), scaledLength(320, percent));
    ASSERT_TRUE(host.sizeRequests.empty());
    // On the wood beside the box, where no control lies.
    const CPoint where(scaledLength(10, percent), scaledLength(100, percent));
    host.window()->click(where, kRButton);
    ZoomMenu* menu = host.editor()->getView().getZoomMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isOpen());
    EXPECT_EQ(host.frame()->getModalView(), menu);
    // The card and its choices are their size at 1 scaled.
    EXPECT_NEAR(menu->choiceArea(0).height(), 17 * percent / 100.0, 1);
    EXPECT_NEAR(menu->cardArea().width(), 118 * percent / 100.0, 1);
    EXPECT_TRUE(menu->cardArea().pointInside(CPoint(where.h + 1, where.v + 1)));
    // The next larger set, or 100 % from 200 %.
    const int choice = percent == 200 ? 0 : percent == 150 ? 2 : 1;
    const int chosen = ZoomMenu::kChoices[choice];
    host.window()->click(centre(menu->choiceArea(choice)), kLButton);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(readZoomSetting(host.zoomSettingPath), chosen);
    host.idle();
    EXPECT_EQ(host.editor()->getView().getZoomMenu(), nullptr);
    ASSERT_EQ(host.sizeRequests.size(), 1u);
    EXPECT_EQ(host.sizeRequests[0], std::make_pair(scaledLength(320, chosen), scaledLength(225, chosen)));
    EXPECT_EQ(host.frame()->getWidth(), scaledLength(320, chosen));
    EXPECT_EQ(host.editorSize(), std::make_pair(scaledLength(320, chosen), scaledLength(225, chosen)));
    // The new face takes clicks at its own scale.
    host.window()->click(host.centreOf(kBypassButtonView), kLButton);
    EXPECT_EQ(host.getParameter(kBypass), 1.0f);
  }
}

TEST(EditorZoom, AHostThatRefusesKeepsTheOldSize) {
  EditorHost host;
  host.sizeAnswer = 0;
  host.open();
  host.idle();
  const int width = host.frame()->getWidth();
  host.window()->click(CPoint(5, 100), kRButton);
  ZoomMenu* menu = host.editor()->getView().getZoomMenu();
  ASSERT_NE(menu, nullptr);
  const int choice = width == 640 ? 0 : 2;
  host.window()->click(centre(menu->choiceArea(choice)), kLButton);
  host.idle();
  EXPECT_EQ(host.sizeRequests.size(), 1u);
  EXPECT_EQ(host.frame()->getWidth(), width);
  EXPECT_EQ(host.editorSize().first, width);
}

TEST(EditorZoom, AClickBesideTheCardClosesItAndChangesNothing) {
  EditorHost host;
  host.open();
  host.idle();
  const float decay = host.getParameter(kDecay);
  host.window()->click(CPoint(5, 5), kRButton);
  ZoomMenu* menu = host.editor()->getView().getZoomMenu();
  ASSERT_NE(menu, nullptr);
  // On the Decay knob: the card is modal, so the knob does not move.
  host.window()->click(host.centreOf(kDecayKnobView), kLButton | kControl);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(host.getParameter(kDecay), decay);
  host.idle();
  EXPECT_TRUE(host.sizeRequests.empty());
  EXPECT_EQ(host.frame()->getNbViews(), kViewCount);
  EXPECT_EQ(readZoomSetting(host.zoomSettingPath), 0);
}

namespace {

// Sets an environment variable (null unsets it) for the life of the holder.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name(name) {
    const char* old = std::getenv(name);
    had = old != nullptr;
    if (old) previous = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had) {
      setenv(name, previous.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name;
  std::string previous;
  bool had = false;
};

}  // namespace

// Following the desktop, the face opens at its factor (GDK_SCALE here, with no X server to ask for Xft.dpi) and,
// told the desktop's factor changed (as WM_DPICHANGED tells it on Windows), asks the host for the new size; under a
// user's zoom the desktop decides nothing.
TEST(EditorZoom, FollowingTheDesktopTakesItsNewFactorThroughTheHost) {
  const ScopedVariable noDisplay("DISPLAY", nullptr);
  const ScopedVariable gdk("GDK_SCALE", "2");
  EditorHost host;
  EXPECT_EQ(host.editorSize(), std::make_pair(640, 450));
  host.open();
  host.idle();
  EXPECT_EQ(host.frame()->getWidth(), 640);
  {
    const ScopedVariable back("GDK_SCALE", "1");
    host.frame()->onDesktopScaleChanged();
    host.idle();
    ASSERT_EQ(host.sizeRequests.size(), 1u);
    EXPECT_EQ(host.sizeRequests[0], std::make_pair(320, 225));
    EXPECT_EQ(host.frame()->getWidth(), 320);
    ASSERT_TRUE(writeZoomSetting(host.zoomSettingPath, 150));
    host.frame()->onDesktopScaleChanged();
    host.idle();
    EXPECT_EQ(host.frame()->getWidth(), 480);
  }
  host.frame()->onDesktopScaleChanged();
  host.idle();
  EXPECT_EQ(host.frame()->getWidth(), 480);
}

// The factor may change between the host's effEditGetRect and its effEditOpen (on Windows the monitor's DPI is known
// only once the host's window is given): the host is then told the size the face took.
TEST(EditorZoom, AFaceThatOpensAtAnotherSizeThanAnsweredTellsTheHost) {
  EditorHost host;
  EXPECT_EQ(host.editorSize(), std::make_pair(320, 225));
  ASSERT_TRUE(writeZoomSetting(host.zoomSettingPath, 150));
  host.open();
  ASSERT_EQ(host.sizeRequests.size(), 1u);
  EXPECT_EQ(host.sizeRequests[0], std::make_pair(480, 338));
  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &rect);
  EXPECT_EQ(rect->right, 480);
  // Opened again at the size it answered, it asks nothing.
  host.closeEditor();
  host.editorSize();
  host.open();
  EXPECT_EQ(host.sizeRequests.size(), 1u);
}
