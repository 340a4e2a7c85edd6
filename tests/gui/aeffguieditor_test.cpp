// AEffGUIEditor hands the host its rectangle, runs a pending update on idle whatever thread posted it, stores
// the host's knob mode for the process and never leaks a frame left open.
#include <gtest/gtest.h>

#include <thread>

#include <cmath>
#include <vector>

#include "aeffguieditor.h"
#include "audioeffect.h"
#include "audioeffectx.h"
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
  VstInt32 onKeyDown(VstKeyCode& key) override {
    keys.push_back(key);
    return 1;
  }
  int updates = 0;
  std::vector<VstKeyCode> keys;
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

// effEditKeyDown carries the modifier keys in the host's float: a set of bits 0..255. Any other float, which a
// host may pass as well, carries none.
TEST(AEffGUIEditor, KeysArriveWithTheHostsModifiersOrNone) {
  AudioEffectX effect(nullptr, 1, 1);
  auto* editor = new ProbeEditor(&effect);
  struct Case {
    float opt;
    unsigned char modifier;
  };
  const Case cases[] = {{0.0f, 0},        {1.0f, 1},       {8.0f, 8},        {15.0f, 15},      {255.0f, 255},
                        {255.9f, 255},    {2.5f, 2},       {256.0f, 0},      {-1.0f, 0},       {-0.5f, 0},
                        {1e38f, 0},       {-1e38f, 0},     {3.4e38f, 0},     {NAN, 0},         {INFINITY, 0},
                        {-INFINITY, 0}};
  for (const Case& c : cases) {
    editor->keys.clear();
    EXPECT_EQ(effect.dispatcher(effEditKeyDown, 'a', 65, nullptr, c.opt), 1);
    ASSERT_EQ(editor->keys.size(), 1u);
    EXPECT_EQ(editor->keys[0].character, 'a');
    EXPECT_EQ(editor->keys[0].virt, 65);
    EXPECT_EQ(editor->keys[0].modifier, c.modifier) << c.opt;
    EXPECT_EQ(effect.dispatcher(effEditKeyUp, 'a', 65, nullptr, c.opt), -1) << "not taken: the base's answer";
  }
}
