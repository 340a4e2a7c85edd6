// The base of a plug-in's editor: the effect's dispatcher reaches it for the editor opcodes.
#pragma once

#include "aeffect.h"

class AudioEffect;

class AEffEditor {
 public:
  // Hands itself to the effect (setEditor), which then announces an editor to the host.
  explicit AEffEditor(AudioEffect* effect);
  virtual ~AEffEditor() = default;

  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // All of these run on the host's user-interface thread.
  virtual VstInt32 getRect(ERect** rect);  // effEditGetRect: hands out the editor's rectangle
  virtual VstInt32 open(void* ptr);        // effEditOpen: ptr is the host's parent window
  virtual void close();                    // effEditClose
  virtual void idle() {}                   // effEditIdle
  virtual VstInt32 onKeyDown(VstKeyCode& keyCode);  // effEditKeyDown: -1 when the key is not taken
  virtual VstInt32 onKeyUp(VstKeyCode& keyCode);    // effEditKeyUp: -1 when the key is not taken
  virtual VstInt32 setKnobMode(VstInt32 mode);      // effSetEditKnobMode
  virtual bool onWheel(float distance);
  // The effect tells its editor of every parameter change. Any thread: it may only store values.
  virtual void setParameter(VstInt32 /*index*/, float /*value*/) {}

 protected:
  AudioEffect* effect;
};
