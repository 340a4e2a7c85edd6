/*
 * Ties the frame's life to the editor's open and close, and runs posted updates from the host's
 * idle call.
 */
#include "aeffguieditor.h"

#include "frame.h"
#include "knob_mode.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() {
  delete frame;
  frame = nullptr;
}

VstInt32 AEffGUIEditor::getRect(ERect** rectOut) {
  *rectOut = &rect;
  return 1;
}

VstInt32 AEffGUIEditor::open(void* ptr) {
  AEffEditor::open(ptr);
  return 1;
}

void AEffGUIEditor::close() {
  delete frame;
  frame = nullptr;
  AEffEditor::close();
}

void AEffGUIEditor::idle() {
  // The flag is cleared before update runs, so a post made during update stays for the next idle.
  if (updatePending.exchange(false, std::memory_order_relaxed)) update();
  if (frame) frame->idle();
}

VstInt32 AEffGUIEditor::setKnobMode(VstInt32 mode) {
  setProcessKnobMode(mode);
  return 1;
}

void AEffGUIEditor::setParameter(VstInt32 /*index*/, float /*value*/) {}
