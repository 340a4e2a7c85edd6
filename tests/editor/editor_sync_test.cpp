// Parameter changes made by the host reach the knobs and their displays: at once on the thread that opened the
// window, on the next idle from any other thread, always as the effect stored them; a closed editor takes none.
#include <gtest/gtest.h>

#include <thread>

#include "editor_host.h"
#include "knob.h"
#include "led_indicator.h"
#include "on_off_button.h"
#include "param_display.h"
#include "resonance_editor.h"
#include "resonance_effect.h"
#include "same_elements.h"

using namespace editor_test;

namespace {

// What a window freshly opened on the same effect shows over `area`: the picture an idle must arrive at.
std::vector<CPixel> freshPicture(EditorHost& host, const CRect& area) {
  // Closing and reopening replaces the host's window, so a caller must take its own pixels first,
  // and `area` must not refer into a view of the frame that goes away here.
  host.closeEditor();
  host.open();
  host.idle();
  return windowPixels(*host.window(), area);
}

// The knob of each parameter 0..6.
const int kKnobOf[7] = {kOutputKnobView,    kMixKnobView,  kDecayKnobView,  kDampKnobView,
                        kTransposeKnobView, kTuneKnobView, kDetuneKnobView};

}  // namespace

TEST(EditorSync, ChangeOnTheOpeningThreadReachesTheControlsAtOnceAndTheScreenOnIdle) {
  EditorHost host;
  host.open();
  host.idle();
  const CRect displayArea = host.frame()->getView(kDecayDisplayView)->getViewSize();
  const std::vector<CPixel> before = windowPixels(*host.window(), displayArea);

  host.setParameter(kDecay, 0.8f);
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getValue(), 0.8f);
  EXPECT_EQ(host.view<CParamDisplay>(kDecayDisplayView)->getValue(), 0.8f);
  EXPECT_TRUE(sameElements(windowPixels(*host.window(), displayArea), before)) << "setParameter never draws";

  host.idle();
  const std::vector<CPixel> shown = windowPixels(*host.window(), displayArea);
  EXPECT_NE(shown, before);
  EXPECT_TRUE(sameElements(shown, freshPicture(host, displayArea)));
}

TEST(EditorSync, ChangeFromAnotherThreadWaitsForTheNextIdle) {
  EditorHost host;
  host.open();
  host.idle();
  const CRect face(0, 0, 320, 225);
  std::thread([&host] {
    host.setParameter(kTune, 0.9f);
    host.dispatch(effSetProgram, 4);  // a program sets all seven values
  }).join();
  EXPECT_EQ(host.view<CKnob>(kTuneKnobView)->getValue(), 0.5f) << "no control touched off the opening thread";

  host.idle();
  for (VstInt32 index = 0; index < 7; ++index) {
    EXPECT_EQ(host.view<CKnob>(kKnobOf[index])->getValue(), host.getParameter(index)) << index;
  }
  const std::vector<CPixel> shown = windowPixels(*host.window(), face);
  EXPECT_TRUE(sameElements(shown, freshPicture(host, face)));
}

TEST(EditorSync, ControlsGetWhatTheEffectStored) {
  struct Case {
    VstInt32 index;
    float sent;
    int view;
    float shown;
  };
  // The Output display takes the gain, 4 * p * p, while its knob takes p itself: 0.5 gives 1, 1.0
  // gives 4, and 0.3 gives about 0.36. That last product is worked out in double and then
  // narrowed, since the comparison is exact.
  const Case cases[] = {
      {kOutput, 0.5f, kOutputDisplayView, 1.0f},
      {kOutput, 1.0f, kOutputDisplayView, 4.0f},
      {kOutput, 0.0f, kOutputDisplayView, 0.0f},
      {kOutput, 0.3f, kOutputDisplayView, static_cast<float>(4.0 * 0.3f * 0.3f)},
      {kOutput, 0.3f, kOutputKnobView, 0.3f},
      // Bypass is kept as a whole number, truncated.
      {kBypass, 0.7f, kBypassButtonView, 0.0f},
      {kBypass, 0.7f, kBypassLedView, 0.0f},
      {kBypass, 1.0f, kBypassButtonView, 1.0f},
      {kBypass, 1.0f, kBypassLedView, 1.0f},
  };
  EditorHost host;
  host.open();
  // No idle is needed between cases, as the changes come from the thread that opened the window.
  for (const Case& c : cases) {
    host.setParameter(c.index, c.sent);
    EXPECT_EQ(host.view<CControl>(c.view)->getValue(), c.shown) << c.index << " <- " << c.sent << " in " << c.view;
  }
}

TEST(EditorSync, ClosedEditorTakesNoChangeAndIndexEightChangesNothing) {
  EditorHost host;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "before the first open" : "after close");
    host.setParameter(kDecay, 0.7f);
    std::thread([&host] { host.setParameter(kDamp, 0.7f); }).join();
    host.idle();
    EXPECT_EQ(host.editor()->getFrame(), nullptr);
    host.open();
    host.idle();
    host.closeEditor();
  }

  host.open();
  host.idle();
  host.setParameter(8, 0.9f);
  for (int view = 0; view < kViewCount; ++view) EXPECT_FALSE(host.frame()->getView(view)->isDirty()) << view;
}

TEST(EditorSync, ReopenedEditorShowsValuesChangedWhileItWasClosed) {
  EditorHost host;
  host.open();
  host.closeEditor();
  host.setParameter(kMix, 0.75f);
  std::thread([&host] { host.setParameter(kDetune, 0.5f); }).join();
  host.open();
  // Read without an idle after opening, so open itself must have brought in the stored values,
  // whichever thread set them.
  EXPECT_EQ(host.view<CKnob>(kMixKnobView)->getValue(), 0.75f);
  EXPECT_EQ(host.view<CKnob>(kDetuneKnobView)->getValue(), 0.5f);
}
