// Right after open the frame holds the face's seventeen controls in their order, at their places, with their
// tags, pictures, settings and the effect's values, and the window shows the released key and the unlit lamp.
#include <gtest/gtest.h>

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
  float defaultValue;
  int handleSize;
};

const KnobRow kKnobs[] = {
    {kDecayKnobView, CRect(50, 71, 95, 116), kDecay, 0.5f, 9},
    {kDampKnobView, CRect(224, 71, 269, 116), kDamp, 0.5f, 9},
    {kTransposeKnobView, CRect(149, 86, 171, 108), kTranspose, 0.5f, 6},
    {kTuneKnobView, CRect(108, 123, 130, 145), kTune, 0.5f, 6},
    {kDetuneKnobView, CRect(189, 123, 211, 145), kDetune, 0.0f, 6},
    {kMixKnobView, CRect(64, 164, 86, 186), kMix, 0.25f, 6},
    {kOutputKnobView, CRect(233, 164, 255, 186), kOutput, 0.5f, 6},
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
  auto* editor = static_cast<CControlListener*>(host.editor());

  for (const KnobRow& row : kKnobs) {
    SCOPED_TRACE(row.view);
    auto* knob = host.view<CKnob>(row.view);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->getViewSize(), row.rect);
    EXPECT_EQ(knob->getTag(), row.tag);
    EXPECT_EQ(knob->getListener(), editor);
    EXPECT_EQ(knob->getValue(), kValues[row.tag]);
    EXPECT_EQ(knob->getDefaultValue(), row.defaultValue);
    EXPECT_EQ(knob->getBackground(), background);
    EXPECT_EQ(knob->getBackgroundOffset(), CPoint(row.rect.left, row.rect.top));
    ASSERT_NE(knob->getHandle(), nullptr);
    EXPECT_EQ(knob->getHandle()->getWidth(), row.handleSize);
    EXPECT_EQ(knob->getHandle()->getHeight(), row.handleSize);
  }
  // The two large knobs share one handle, the five small ones another; their creator has let go of both.
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getHandle(), host.view<CKnob>(kDampKnobView)->getHandle());
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getHandle()->getNbReference(), 2);
  EXPECT_EQ(host.view<CKnob>(kMixKnobView)->getHandle()->getNbReference(), 5);

  for (const DisplayRow& row : kDisplays) {
    SCOPED_TRACE(row.view);
    auto* display = host.view<CParamDisplay>(row.view);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getViewSize(), row.rect);
    EXPECT_EQ(display->getTag(), 0);
    EXPECT_EQ(display->getListener(), nullptr);
    EXPECT_EQ(display->getBackground(), background);
    EXPECT_EQ(display->getBackOffset(), CPoint(row.rect.left, row.rect.top));
    EXPECT_EQ(display->getStyle(), 0);
    EXPECT_EQ(display->getHoriAlign(), kCenterText);
    EXPECT_EQ(display->getFont(), kNormalFontVerySmall);
    EXPECT_EQ(display->getFontColor(), kBlackCColor);
    EXPECT_EQ(display->getStringConvert(), row.convert);
    const float p = kValues[row.index];
    const float expected = row.index == kOutput ? static_cast<float>(4.0 * p * p) : p;
    EXPECT_EQ(display->getValue(), expected);
  }
  // The frame, every knob and every display hold the background besides its owner, the editor.
  EXPECT_EQ(background->getNbReference(), 1 + 1 + 7 + 7);

  auto* key = host.view<COnOffButton>(kBypassButtonView);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->getViewSize(), kBypassKeyRect);
  EXPECT_EQ(key->getTag(), kBypass);
  EXPECT_EQ(key->getListener(), editor);
  EXPECT_EQ(key->getValue(), 1.0f);
  ASSERT_NE(key->getBackground(), nullptr);
  EXPECT_EQ(key->getBackground()->getWidth(), 62);
  EXPECT_EQ(key->getBackground()->getHeight(), 56);
  EXPECT_EQ(key->getBackground()->getNbReference(), 1);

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
  EXPECT_EQ(about->getBackground()->getNbReference(), 1);

  auto* lamp = host.view<LedIndicator>(kBypassLedView);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->getViewSize(), kLedRect);
  EXPECT_EQ(lamp->getTag(), 0);
  EXPECT_EQ(lamp->getListener(), nullptr);
  EXPECT_EQ(lamp->getValue(), 1.0f);
  ASSERT_NE(lamp->getBitmap(), nullptr);
  EXPECT_EQ(lamp->getBitmap()->getWidth(), 10);
  EXPECT_EQ(lamp->getBitmap()->getHeight(), 20);
  EXPECT_EQ(lamp->getBitmap()->getNbReference(), 1);
}

TEST(EditorLayout, DisplaysReadTheirTextsRightAfterOpen) {
  EditorHost host;  // program 0: Output 0.5, Mix 0.25
  host.open();
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kOutputDisplayView)), "0.0dB");
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kMixDisplayView)), "25%");
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kTransposeDisplayView)), "0");
  EXPECT_EQ(textOf(host.view<CParamDisplay>(kDetuneDisplayView)), "0%");

  // The first idle paints the face; every display has written something over its piece of the background.
  host.idle();
  Picture face(kBackgroundBitmapId);
  for (const DisplayRow& row : kDisplays)
    EXPECT_FALSE(windowShows(*host.window(), row.rect, *face.get(), CPoint(row.rect.left, row.rect.top)))
        << "no text in display " << row.view;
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
