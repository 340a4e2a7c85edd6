// AEffGUIEditor hands the host its rectangle, stores the host's knob mode for the process and passes the host's
// keys on with their modifiers.
#include <gtest/gtest.h>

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
  VstInt32 onKeyDown(VstKeyCode& key) override {
    keys.push_back(key);
    return 1;
  }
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

TEST(AEffGUIEditor, KnobModeHoldsForTheWholeProcess) {
  const std::int32_t saved = getProcessKnobMode();
  AudioEffect effect(nullptr, 1, 1);
  auto* editor = new ProbeEditor(&effect);
  EXPECT_EQ(editor->setKnobMode(kRelativCircularMode), 1);
  EXPECT_EQ(getProcessKnobMode(), kRelativCircularMode);
  CFrame frame(CRect(0, 0, 320, 225), nullptr);
  EXPECT_EQ(frame.getKnobMode(), kRelativCircularMode);
  setProcessKnobMode(saved);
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
