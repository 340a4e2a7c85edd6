// The effect with its editor, as the editor benchmarks drive it: a host that answers only the
// version, the effect's dispatcher and setParameter, and the editor's frame. Everything here runs on
// the benchmark's thread, which plays the host's user-interface thread.
#pragma once

#include "aeffect.h"
#include "aeffguieditor.h"
#include "frame.h"
#include "resonance_effect.h"

class OpenEditor {
 public:
  OpenEditor() : effect(hostCallback), record(effect.getAeffect()) {}
  ~OpenEditor() { dispatch(effEditClose); }
  VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
    return record->dispatcher(record, opcode, 0, 0, ptr, 0.0f);
  }
  void setParameter(VstInt32 index, float value) { record->setParameter(record, index, value); }
  CFrame* frame() { return static_cast<AEffGUIEditor*>(effect.getEditor())->getFrame(); }

 private:
  static VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
  }

  ResonanceEffect effect;
  AEffect* record;
};
