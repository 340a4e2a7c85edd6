// AEffGUIEditor hands the host its rectangle, runs a pending update on idle whatever thread posted it, stores
// the host's knob mode for the process and never leaks a frame left open.
#include <gtest/gtest.h>

#include <thread>

#include "aeffguieditor.h"
#include "audioeffect.h"
#include "frame.h"
#include "knob_mode.h"

namespace {

class ProbeEditor : public AEffGUIEditor {
 public:
  explicit ProbeEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
    rect.right = 320;
    rect.bottom = 225;
  }
  VstInt32 open(void* parent) override {
    AEffGUIEditor::open(parent);
    frame = new CFrame(CRect(0, 0, 320, 225), parent, this);
    return 1;
  }
  void update() override { ++updates; }
  int updates = 0;
};

}  // namespace

TEST(AEffGUIEditor, AnnouncesItselfAndHandsOutItsRectangle) {
  AudioEffect effect(nullptr, 1, 1);
  auto* editor = new ProbeEditor(&effect);
  EXPECT_EQ(effect.getEditor(), editor);
  EXPECT_NE(effect.getAeffect()->flags & effFlagsHasEditor, 0);
  ERect* rect = nullptr;
  EXPECT_EQ(editor->getRect(&rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 320);
  EXPECT_EQ(rect->bottom, 225);
}

TEST(AEffGUIEditor, IdleRunsAnUpdatePostedFromAnotherThreadOnce) {
  AudioEffect effect(nullptr, 1, 1);
  auto* editor = new ProbeEditor(&effect);
  editor->idle();
  EXPECT_EQ(editor->updates, 0);
  std::thread([editor] { editor->postUpdate(); }).join();
  EXPECT_TRUE(editor->isUpdatePending());
  editor->idle();
  editor->idle();
  EXPECT_EQ(editor->updates, 1);
  EXPECT_FALSE(editor->isUpdatePending());
}

TEST(AEffGUIEditor, KnobModeHoldsForTheWholeProcess) {
  const std::int32_t saved = getProcessKnobMode();
  AudioEffect effect(nullptr, 1, 1);
  auto* editor = new ProbeEditor(&effect);
  EXPECT_EQ(editor->setKnobMode(kRelativCircularMode), 1);
  EXPECT_EQ(getProcessKnobMode(), kRelativCircularMode);
  editor->open(nullptr);
  EXPECT_EQ(editor->getFrame()->getKnobMode(), kRelativCircularMode);
  setProcessKnobMode(saved);
}

TEST(AEffGUIEditor, CloseAndDestructionDeleteTheFrame) {
  AudioEffect effect(nullptr, 1, 1);
  auto* editor = new ProbeEditor(&effect);
  EXPECT_EQ(editor->open(nullptr), 1);
  ASSERT_NE(editor->getFrame(), nullptr);
  editor->close();
  EXPECT_EQ(editor->getFrame(), nullptr);
  editor->open(nullptr);
  // The effect deletes its editor, frame still open; ASan reports a leak if the frame survives.
}
