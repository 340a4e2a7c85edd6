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
  // The factor for the host's own window (on Windows its monitor's DPI, known only now) may not be the one the
  // host's last effEditGetRect was answered with: the host is told the size the face took.
  const VstInt16 width = static_cast<VstInt16>(view.width());
  const VstInt16 height = static_cast<VstInt16>(view.height());
  if (width != rect.right - rect.left || height != rect.bottom - rect.top) {
    rect.right = width;
    rect.bottom = height;
    if (auto* vst2 = dynamic_cast<AudioEffectX*>(effect)) vst2->sizeWindow(width, height);
  }
  return 1;
}
