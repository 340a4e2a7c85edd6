// What the user does on the face reaches the effect and the host as automation: a control-click resets a knob
// to its default, a drag or the wheel moves it, the key switches bypass, and the about plate opens from the title band and,
// while shown, keeps the knobs from taking clicks.
#include <gtest/gtest.h>

#include "about_splash.h"
#include "buttons.h"
#include "editor_bitmaps.h"
#include "editor_host.h"
#include "knob.h"
#include "knob_mode.h"
#include "led_indicator.h"
#include "on_off_button.h"
#include "param_display.h"
#include "resonance_effect.h"

using namespace editor_test;

namespace {

struct DefaultRow {
  int view;
  VstInt32 index;
  float defaultValue;
};

const DefaultRow kDefaults[] = {
    {kDecayKnobView, kDecay, 0.5f},   {kDampKnobView, kDamp, 0.5f},     {kTransposeKnobView, kTranspose, 0.5f},
    {kTuneKnobView, kTune, 0.5f},     {kDetuneKnobView, kDetune, 0.0f}, {kMixKnobView, kMix, 0.25f},
    {kOutputKnobView, kOutput, 0.5f},
};

}  // namespace

TEST(EditorGestures, ControlClickResetsEachKnobAndTellsTheHost) {
  EditorHost host;
  for (VstInt32 i = 0; i < 7; ++i) host.setParameter(i, 0.9f);
  host.open();
  host.idle();
  for (const DefaultRow& row : kDefaults) {
    SCOPED_TRACE(row.index);
    host.automation.clear();
    host.window()->click(host.centreOf(row.view), kLButton | kControl);
    ASSERT_EQ(host.automation.size(), 1u);
    EXPECT_EQ(host.automation[0].index, row.index);
    EXPECT_EQ(host.automation[0].value, row.defaultValue);
    EXPECT_EQ(host.getParameter(row.index), row.defaultValue);
    EXPECT_EQ(host.view<CKnob>(row.view)->getValue(), row.defaultValue);
    // The display beside it follows from the effect's stored value.
    const float shown = host.view<CParamDisplay>(row.view + 1)->getValue();
    EXPECT_EQ(shown, row.index == kOutput ? 4.0f * row.defaultValue * row.defaultValue : row.defaultValue);
  }
}

TEST(EditorGestures, DragMovesAKnobLinearlyWhateverModeTheHostSetBeforeOpen) {
  EditorHost host;
  host.dispatch(effSetEditKnobMode, 0, kCircularMode);
  host.open();
  host.idle();
  const CPoint start = host.centreOf(kDecayKnobView);
  host.window()->mouseDown(start, kLButton);
  host.window()->mouseMove(CPoint(start.h, start.v - 40), kLButton);  // up by a fifth of the range
  host.window()->mouseUp(CPoint(start.h, start.v - 40), 0);
  ASSERT_FALSE(host.automation.empty());
  EXPECT_EQ(host.automation.back().index, kDecay);
  EXPECT_NEAR(host.getParameter(kDecay), 0.25f + 0.2f, 1e-6);
  EXPECT_EQ(host.automation.back().value, host.getParameter(kDecay));
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getValue(), host.getParameter(kDecay));
}

// The wheel turns each knob it points at by a hundredth of its range per notch, through the same road as a drag:
// the effect stores it and the host hears automation. With the about plate shown, it turns nothing.
TEST(EditorGestures, WheelTurnsTheKnobUnderThePointerAndTheHostHearsIt) {
  EditorHost host;
  host.open();
  host.idle();
  for (const DefaultRow& row : kDefaults) {
    SCOPED_TRACE(row.index);
    const float before = host.getParameter(row.index);
    host.automation.clear();
    host.window()->wheel(host.centreOf(row.view), 2.0f, 0);
    EXPECT_NEAR(host.getParameter(row.index), before + 0.02f, 1e-6);
    ASSERT_EQ(host.automation.size(), 1u);
    EXPECT_EQ(host.automation[0].index, row.index);
    EXPECT_EQ(host.automation[0].value, host.getParameter(row.index));
    EXPECT_EQ(host.view<CKnob>(row.view)->getValue(), host.getParameter(row.index));
  }
  host.automation.clear();
  host.window()->wheel(CPoint(162, 176), 1.0f, 0);  // the bypass key takes no wheel
  EXPECT_TRUE(host.automation.empty());
  host.window()->click(CPoint(300, 40), kLButton);
  ASSERT_EQ(host.frame()->getModalView(), host.view<AboutSplash>(kAboutSplashView));
  const float decay = host.getParameter(kDecay);
  host.window()->wheel(host.centreOf(kDecayKnobView), 3.0f, 0);
  host.window()->wheel(CPoint(10, 100), 3.0f, 0);
  EXPECT_EQ(host.getParameter(kDecay), decay);
  EXPECT_TRUE(host.automation.empty());
}

// The lamp lights while the strings take no input, for each of its three causes: the key, the host's automation
// of Bypass and a suspension; the key shows the host's Bypass, which a suspension leaves off. Each is undone
// again and the lamp goes out.
TEST(EditorGestures, LampLightsForEachCauseOfSilenceAndTheKeyShowsTheHostsBypass) {
  struct Cause {
    const char* name;
    void (*start)(EditorHost&);
    void (*end)(EditorHost&);
    bool keyPressed;
  };
  const auto clickKey = [](EditorHost& host) {
    host.window()->click(CPoint(kBypassKeyRect.left + 30, kBypassKeyRect.top + 14), kLButton);
  };
  const Cause causes[] = {
      {"the key", clickKey, clickKey, true},
      {"the host's automation", [](EditorHost& host) { host.setParameter(kBypass, 1.0f); },
       [](EditorHost& host) { host.setParameter(kBypass, 0.0f); }, true},
      {"a suspension", [](EditorHost& host) { host.dispatch(effMainsChanged, 0, 0); },
       [](EditorHost& host) { host.dispatch(effMainsChanged, 0, 1); }, false},
  };
  const Picture key(kBypassBitmapId);
  const Picture lamp(kLedBitmapId);
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.name);
    EditorHost host;
    host.open();
    host.idle();
    cause.start(host);
    EXPECT_EQ(host.getParameter(kBypass), cause.keyPressed ? 1.0f : 0.0f);
    host.idle();
    host.idle();
    std::string why;
    EXPECT_EQ(host.view<LedIndicator>(kBypassLedView)->getValue(), 1.0f);
    EXPECT_EQ(host.view<COnOffButton>(kBypassButtonView)->getValue(), cause.keyPressed ? 1.0f : 0.0f);
    EXPECT_TRUE(windowShows(*host.window(), kLedRect, *lamp.get(), CPoint(0, 10), &why)) << "lit: " << why;
    EXPECT_TRUE(windowShows(*host.window(), kBypassKeyRect, *key.get(), CPoint(0, cause.keyPressed ? 28 : 0), &why))
        << (cause.keyPressed ? "pressed: " : "released: ") << why;

    cause.end(host);
    EXPECT_EQ(host.getParameter(kBypass), 0.0f);
    host.idle();
    host.idle();
    EXPECT_TRUE(windowShows(*host.window(), kLedRect, *lamp.get(), CPoint(0, 0), &why)) << "unlit: " << why;
    EXPECT_TRUE(windowShows(*host.window(), kBypassKeyRect, *key.get(), CPoint(0, 0), &why)) << "released: " << why;
  }
}

// A click on the key is the user's change: the host hears it as automation, and the key shows it pressed at once.
TEST(EditorGestures, KeyClickReachesTheHostAndShowsAtOnce) {
  EditorHost host;
  host.open();
  host.idle();
  host.window()->click(CPoint(kBypassKeyRect.left + 30, kBypassKeyRect.top + 14), kLButton);
  ASSERT_EQ(host.automation.size(), 1u);
  EXPECT_EQ(host.automation[0].index, kBypass);
  EXPECT_EQ(host.automation[0].value, 1.0f);
  const Picture key(kBypassBitmapId);
  std::string why;
  EXPECT_TRUE(windowShows(*host.window(), kBypassKeyRect, *key.get(), CPoint(0, 28), &why)) << "pressed: " << why;
}

TEST(EditorGestures, AboutPlateOpensFromTheTitleBandOnlyAndHoldsTheKnobsOffWhileShown) {
  EditorHost host;
  host.open();
  host.idle();
  auto* about = host.view<AboutSplash>(kAboutSplashView);

  host.window()->click(CPoint(300, 50), kLButton);  // just below the band
  EXPECT_EQ(about->getValue(), 0.0f);
  EXPECT_EQ(host.frame()->getModalView(), nullptr);

  host.window()->click(CPoint(300, 40), kLButton);
  EXPECT_EQ(about->getValue(), 1.0f);
  EXPECT_EQ(host.frame()->getModalView(), about);
  host.idle();
  Picture plate(kAboutBitmapId);
  std::string why;
  EXPECT_TRUE(windowShows(*host.window(), CRect(30, 10, 290, 214), *plate.get(), CPoint(0, 0), &why)) << why;

  // Outside the plate nothing answers; on a knob under it the click goes to the plate, which hides.
  host.window()->click(CPoint(10, 100), kLButton | kControl);
  EXPECT_EQ(about->getValue(), 1.0f);
  host.window()->click(host.centreOf(kDecayKnobView), kLButton | kControl);
  EXPECT_EQ(about->getValue(), 0.0f);
  EXPECT_EQ(host.frame()->getModalView(), nullptr);
  EXPECT_TRUE(host.automation.empty()) << "the plate sets no parameter";
  EXPECT_EQ(host.getParameter(kDecay), 0.25f);
  EXPECT_EQ(about->getViewSize(), CRect(30, 31, 389, 47));

  // Hidden again, the knob takes its click and the band opens the plate once more.
  host.window()->click(host.centreOf(kDecayKnobView), kLButton | kControl);
  EXPECT_EQ(host.getParameter(kDecay), 0.5f);
  host.window()->click(CPoint(300, 40), kLButton);
  EXPECT_EQ(about->getValue(), 1.0f);
}
