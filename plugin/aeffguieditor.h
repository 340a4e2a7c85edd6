// The base of a VST 2 editor drawn with the GUI kit: keeps the rectangle the host reads and hands the host's
// knob mode to the kit, for every knob of the process.
#pragma once

#include "aeffeditor.h"

// Host's user-interface thread.
class AEffGUIEditor : public AEffEditor {
 public:
  explicit AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

  // Hands out `rect` and answers 1.
  VstInt32 getRect(ERect** rect) override;
  // Answers 1; a derived editor builds its window in the parent after calling this.
  VstInt32 open(void* ptr) override;
  // Stores the host's knob mode for every knob of the process and answers 1.
  VstInt32 setKnobMode(VstInt32 mode) override;

 protected:
  ERect rect{};
};
