#include "resonance_editor.h"

#include <cstdint>

#include "audioeffectx.h"

ResonanceEditor::ResonanceEditor(AudioEffect* effect, ParameterController& controller)
    : AEffGUIEditor(effect), view(controller) {
  rect.left = 0;
  rect.top = 0;
  rect.right = static_cast<VstInt16>(view.width());
  rect.bottom = static_cast<VstInt16>(view.height());
  // A host that does not answer audioMasterSizeWindow keeps the face at its size.
  if (auto* vst2 = dynamic_cast<AudioEffectX*>(effect))
    view.setSizeRequest([vst2](std::int32_t width, std::int32_t height) { return vst2->sizeWindow(width, height); });
}

VstInt32 ResonanceEditor::getRect(ERect** answer) {
  view.refreshScale();
  rect.right = static_cast<VstInt16>(view.width());
  rect.bottom = static_cast<VstInt16>(view.height());
  return AEffGUIEditor::getRect(answer);
}

VstInt32 ResonanceEditor::open(void* ptr) {
  AEffGUIEditor::open(ptr);
  view.open(ptr);
  return 1;
}
