#include "resonance_editor.h"

ResonanceEditor::ResonanceEditor(AudioEffect* effect, ParameterController& controller)
    : AEffGUIEditor(effect), view(controller) {
  rect.left = 0;
  rect.top = 0;
  rect.right = static_cast<VstInt16>(view.width());
  rect.bottom = static_cast<VstInt16>(view.height());
}

VstInt32 ResonanceEditor::open(void* ptr) {
  AEffGUIEditor::open(ptr);
  view.open(ptr);
  return 1;
}
