// The editor opens and closes any number of times without leaking or orphaning anything: the background stays
// loaded once, everything else goes at each close, a second open replaces the first window, an effect destroyed
// with its editor open takes the window with it, and changes arriving from another thread without pause never
// meet a control being deleted.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor_host.h"
#include "knob.h"
#include "resonance_editor.h"
#include "resonance_effect.h"

using namespace editor_test;

namespace {
// The editor, the frame, seven knobs and seven displays.
constexpr int kBackgroundUsersOpen = 16;
}  // namespace

TEST(EditorLifecycle, OpenCloseOpenKeepsTheBackgroundLoadedOnceAndReleasesTheRest) {
  EditorHost host;
  host.open();
  CBitmap* background = host.frame()->getBackground();
  // Held by the test too, to watch it across closes.
  background->remember();
  EXPECT_EQ(background->getNbReference(), kBackgroundUsersOpen + 1);

  CBitmap* handle = host.view<CKnob>(kMixKnobView)->getHandle();
  handle->remember();
  host.closeEditor();
  EXPECT_EQ(host.editor()->getFrame(), nullptr);
  EXPECT_EQ(background->getNbReference(), 1 + 1) << "only the editor and the test";
  EXPECT_EQ(handle->getNbReference(), 1) << "the five small knobs let go of their handle";
  handle->forget();

  host.open();
  EXPECT_EQ(host.frame()->getBackground(), background) << "the same picture, not loaded again";
  EXPECT_EQ(background->getNbReference(), kBackgroundUsersOpen + 1);
  EXPECT_NE(host.view<CKnob>(kMixKnobView)->getHandle(), nullptr);
  host.closeEditor();
  background->forget();
}

TEST(EditorLifecycle, SecondOpenWithoutCloseReplacesTheFirstWindow) {
  EditorHost host;
  host.open();
  CBitmap* background = host.frame()->getBackground();
  host.open();
  ASSERT_NE(host.frame(), nullptr);
  EXPECT_EQ(host.frame()->getNbViews(), kViewCount);
  EXPECT_EQ(background->getNbReference(), kBackgroundUsersOpen) << "nothing of the first window is left";
  host.idle();
  host.setParameter(kDecay, 0.9f);
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getValue(), 0.9f);
}

TEST(EditorLifecycle, EffectClosedWithItsEditorOpenTakesTheWindowFirst) {
  EditorHost host;
  host.open();
  host.idle();
  CBitmap* background = host.frame()->getBackground();
  background->remember();
  host.closeEffect();
  EXPECT_EQ(background->getNbReference(), 1) << "frame, controls and editor all let go";
  background->forget();
}

// Run under AddressSanitizer this catches any use of a deleted control.
TEST(EditorLifecycle, ChangesFromAnotherThreadWithoutPauseSurviveManyOpensAndCloses) {
  EditorHost host;
  std::atomic<bool> stop{false};
  std::thread automation([&host, &stop] {
    float value = 0.0f;
    VstInt32 index = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      host.setParameter(index, value);
      index = (index + 1) % 9;
      value = value < 0.99f ? value + 0.01f : 0.0f;
    }
  });
  for (int cycle = 0; cycle < 200; ++cycle) {
    host.open();
    host.idle();
    if (cycle % 7 == 0) host.open();
    host.idle();
    host.closeEditor();
  }
  stop = true;
  automation.join();

  host.open();
  host.idle();
  EXPECT_EQ(host.view<CKnob>(kDecayKnobView)->getValue(), host.getParameter(kDecay));
  EXPECT_EQ(host.view<CKnob>(kOutputKnobView)->getValue(), host.getParameter(kOutput));
}
