/*
 * Lends the host the editor's own rectangle by pointer and passes its knob mode on process-wide.
 */
#include "aeffguieditor.h"

#include "knob_mode.h"

VstInt32 AEffGUIEditor::getRect(ERect** rectOut) {
  *rectOut = &rect;
  return 1;
}

VstInt32 AEffGUIEditor::open(void* ptr) {
  AEffEditor::open(ptr);
  return 1;
}

VstInt32 AEffGUIEditor::setKnobMode(VstInt32 mode) {
  setProcessKnobMode(mode);
  return 1;
}
