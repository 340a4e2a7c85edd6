// Right after open the frame holds the face's seventeen controls in their order, at their places, with their
// tags, pictures and the effect's values (each knob's default is held where a control-click sets it, in the
// gestures test); the window shows the displays' texts, the released key and the unlit lamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "about_splash.h"
#include "editor_bitmaps.h"
#include "editor_host.h"
#include "knob.h"
#include "led_indicator.h"
#include "on_off_button.h"
#include "param_display.h"
#include "resonance_editor.h"
#include "resonance_effect.h"
#include "value_formatters.h"

using namespace editor_test;

namespace {

struct KnobRow {
  int view;
  CRect rect;
  VstInt32 tag;
  int handleSize;
};

const KnobRow kKnobs[] = {
    {kDecayKnobView, CRect(50, 71, 95, 116), kDecay, 9},
    {kDampKnobView, CRect(224, 71, 269, 116), kDamp, 9},
    {kTransposeKnobView, CRect(149, 86, 171, 108), kTranspose, 6},
    {kTuneKnobView, CRect(108, 123, 130, 145), kTune, 6},
    {kDetuneKnobView, CRect(189, 123, 211, 145), kDetune, 6},
    {kMixKnobView, CRect(64, 164, 86, 186), kMix, 6},
    {kOutputKnobView, CRect(233, 164, 255, 186), kOutput, 6},
};

struct DisplayRow {
  int view;
  CRect rect;
  VstInt32 index;
  CParamDisplayConvert convert;
};

const DisplayRow kDisplays[] = {
    {kDecayDisplayView, CRect(48, 120, 98, 134), kDecay, percentStringConvert},
    {kDampDisplayView, CRect(222, 120, 272, 134), kDamp, percentStringConvert},
    {kTransposeDisplayView, CRect(135, 112, 185, 126), kTranspose, transposeStringConvert},
    {kTuneDisplayView, CRect(95, 148, 145, 162), kTune, centsStringConvert},
    {kDetuneDisplayView, CRect(176, 148, 226, 162), kDetune, percentStringConvert},
    {kMixDisplayView, CRect(51, 189, 101, 203), kMix, percentStringConvert},
    {kOutputDisplayView, CRect(219, 189, 269, 203), kOutput, dbStringConvert},
};

// Values no program holds, so each control shows it read its own parameter.
const float kValues[] = {0.3f, 0.61f, 0.72f, 0.13f, 0.8f, 0.44f, 0.27f};

// Where the window differs from the background picture over `area`, and how: black ink covering a pixel by a
// fraction darkens all three channels of the background by that same fraction.
struct Ink {
  bool any = false, black = true;
  double strongest = 0.0;  // the largest fraction of a pixel covered
  int left = 0, right = 0, top = 0, bottom = 0;
};

Ink inkOver(const OffscreenWindow& window, const CRect& area, const CBitmap& background) {
  Ink ink;
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x) {
      const CPixel shown = window.getPixel(x, y), under = background.getPixel(x, y);
      if (shown == under) continue;
      if (!ink.any) ink.left = ink.right = x, ink.top = ink.bottom = y;
      ink.any = true;
      ink.left = std::min(ink.left, int(x)), ink.right = std::max(ink.right, int(x));
      ink.top = std::min(ink.top, int(y)), ink.bottom = std::max(ink.bottom, int(y));
      double least = 1.0, most = 0.0;
      for (int shift : {16, 8, 0}) {
        const double to = (shown >> shift) & 0xff, from = (under >> shift) & 0xff;
        const double covered = from > 0 ? 1.0 - to / from : 1.0;
        least = std::min(least, covered), most = std::max(most, covered);
      }
      // One step of rounding in a dark channel is a few per cent.
      if (least < -0.02 || most - least > 0.08) ink.black = false;
      ink.strongest = std::max(ink.strongest, most);
    }
  return ink;
}

std::string textOf(CParamDisplay* display) {
  char text[kParamDisplayTextSize] = {};
  display->getStringConvert()(display->getValue(), text);
  return text;
}

}  // namespace

TEST(EditorLayout, FrameHoldsTheSeventeenControlsInOrderWithTheirPlacesTagsAndValues) {
  EditorHost host;
  for (VstInt32 i = 0; i < 7; ++i) host.setParameter(i, kValues[i]);
  host.setParameter(kBypass, 1.0f);
  host.open();
  CFrame* frame = host.frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 320, 225));
  ASSERT_EQ(frame->getNbViews(), kViewCount);
  CBitmap* background = frame->getBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getWidth(), 320);
  EXPECT_EQ(background->getHeight(), 225);
  auto* editor = static_cast<CControlListener*>(&host.editor()->getView());

  for (const KnobRow& row : kKnobs) {
    SCOPED_TRACE(row.view);
    auto* knob = host.view<CKnob>(row.view);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getViewSize(), row.rect);
    EXPECT_EQ(knob->getTag(), row.tag);
    EXPECT_EQ(knob->getListener(), editor);
    EXPECT_EQ(knob->getValue(), kValues[row.tag]);
    EXPECT_EQ(knob->getBackground(), background);
    EXPECT_EQ(knob->getBackgroundOffset(), CPoint(row.rect.left, row.rect.top));
    ASSERT_NE(knob->getHandle(), nullptr);
    EXPECT_EQ(knob->getHandle()->getWidth(), row.handleSize);
    EXPECT_EQ(knob->getHandle()->getHeight(), row.handleSize);
  }
  // The two large knobs share one handle, the five small ones another (the lifecycle test holds who keeps them).
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getHandle(), host.view<CKnob>(kDampKnobView)->getHandle());
  EXPECT_EQ(host.view<CKnob>(kMixKnobView)->getHandle(), host.view<CKnob>(kOutputKnobView)->getHandle());

  for (const DisplayRow& row : kDisplays) {
    SCOPED_TRACE(row.view);
    auto* display = host.view<CParamDisplay>(row.view);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getViewSize(), row.rect);
    EXPECT_EQ(display->getTag(), 0);
    EXPECT_EQ(display->getListener(), nullptr);
    EXPECT_EQ(display->getBackground(), background);
    EXPECT_EQ(display->getBackOffset(), CPoint(row.rect.left, row.rect.top));
    EXPECT_EQ(display->getStringConvert(), row.convert);
    const float p = kValues[row.index];
    const float expected = row.index == kOutput ? static_cast<float>(4.0 * p * p) : p;
    EXPECT_EQ(display->getValue(), expected);
  }

  auto* key = host.view<COnOffButton>(kBypassButtonView);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->getViewSize(), kBypassKeyRect);
  EXPECT_EQ(key->getTag(), kBypass);
  EXPECT_EQ(key->getListener(), editor);
  EXPECT_EQ(key->getValue(), 1.0f);
  ASSERT_NE(key->getBackground(), nullptr);
  EXPECT_EQ(key->getBackground()->getWidth(), 62);
  EXPECT_EQ(key->getBackground()->getHeight(), 56);

  auto* about = host.view<AboutSplash>(kAboutSplashView);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->getViewSize(), CRect(30, 31, 389, 47));
  EXPECT_EQ(about->getDisplayRect(), CRect(30, 10, 290, 214));
  EXPECT_EQ(about->getOffset(), CPoint(0, 0));
  EXPECT_EQ(about->getTag(), kAboutTag);
  EXPECT_EQ(about->getListener(), editor);
  EXPECT_EQ(about->getValue(), 0.0f);
  ASSERT_NE(about->getBackground(), nullptr);
  EXPECT_EQ(about->getBackground()->getWidth(), 260);
  EXPECT_EQ(about->getBackground()->getHeight(), 204);

  auto* lamp = host.view<LedIndicator>(kBypassLedView);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->getViewSize(), kLedRect);
  EXPECT_EQ(lamp->getTag(), 0);
  EXPECT_EQ(lamp->getListener(), nullptr);
  EXPECT_EQ(lamp->getValue(), 1.0f);
  ASSERT_NE(lamp->getBitmap(), nullptr);
  EXPECT_EQ(lamp->getBitmap()->getWidth(), 10);
  EXPECT_EQ(lamp->getBitmap()->getHeight(), 20);
}

TEST(EditorLayout, DisplaysReadTheirTextsRightAfterOpen) {
  EditorHost host;  // program 0: Output 0.5, Mix 0.25
  host.open();
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kOutputDisplayView)), "0.0dB");
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kMixDisplayView)), "25%");
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kTransposeDisplayView)), "0");
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kDetuneDisplayView)), "0%");

  // The first idle paints the face. Every display writes its text, and only its text, over its piece of the
  // background: black, in the small font, centred, with no frame around it.
  host.idle();
  Picture face(kBackgroundBitmapId);
  for (const DisplayRow& row : kDisplays) {
    SCOPED_TRACE(row.view);
    const Ink ink = inkOver(*host.window(), row.rect, *face.get());
    ASSERT_TRUE(ink.any) << "no text in the display";
    EXPECT_TRUE(ink.black) << "the text is black";
    EXPECT_GT(ink.strongest, 0.6) << "and covers some pixels almost whole";
    EXPECT_GT(ink.left, row.rect.left);
    EXPECT_LT(ink.right, row.rect.right - 1);
    EXPECT_GT(ink.top, row.rect.top);
    EXPECT_LT(ink.bottom, row.rect.bottom - 1);
    EXPECT_LE(ink.bottom - ink.top + 1, 8) << "the small font's figures, 9 pixels to the em";
    EXPECT_LE(std::abs((ink.left - row.rect.left) - (row.rect.right - 1 - ink.right)), 1) << "centred";
  }
}

TEST(EditorLayout, FaceShowsTheReleasedKeyAndTheUnlitLamp) {
  EditorHost host;
  host.open();
  host.idle();
  Picture key(kBypassBitmapId);
  Picture lamp(kLedBitmapId);
  std::string why;
  EXPECT_TRUE(windowShows(*host.window(), kBypassKeyRect, *key.get(), CPoint(0, 0), &why)) << why;
  EXPECT_TRUE(windowShows(*host.window(), kLedRect, *lamp.get(), CPoint(0, 0), &why)) << why;
}
