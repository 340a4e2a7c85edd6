/*
 * Links an editor to its effect on construction and supplies neutral defaults, which offer no
 * rectangle and take no keys, for derived editors to override.
 */
#include "aeffeditor.h"

#include "audioeffect.h"

AEffEditor::AEffEditor(AudioEffect* effect) : effect(effect) {
  if (effect) effect->setEditor(this);
}

VstInt32 AEffEditor::getRect(ERect** rect) {
  *rect = nullptr;
  return 0;
}

VstInt32 AEffEditor::open(void* /*ptr*/) { return 0; }
void AEffEditor::close() {}
VstInt32 AEffEditor::onKeyDown(VstKeyCode& /*keyCode*/) { return -1; }
VstInt32 AEffEditor::onKeyUp(VstKeyCode& /*keyCode*/) { return -1; }
VstInt32 AEffEditor::setKnobMode(VstInt32 /*mode*/) { return 0; }
bool AEffEditor::onWheel(float /*distance*/) { return false; }
