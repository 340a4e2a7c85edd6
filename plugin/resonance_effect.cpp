// What a VST 2 host sees of the effect beyond the core: the record, the texts and the editor.
#include "resonance_effect.h"

#include <algorithm>
#include <cstring>

#include "aeffeditor.h"
#include "parameter_table.h"
#include "resonance_editor.h"

namespace {

constexpr VstInt32 kUniqueId = fourCharCode('K', 'r', 'v', 'n');

}  // namespace

ResonanceEffect::ResonanceEffect(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
  setNumInputs(2);
  setNumOutputs(2);
  canMono(true);
  canProcessReplacing(true);
  setUniqueID(kUniqueId);
  core.setSampleRate(sampleRate);

  // The editor hands itself to the effect, which owns it from then on and announces it to the host.
  editor = new ResonanceEditor(this, *this);
  core.setObserver(this);
}

ResonanceEffect::~ResonanceEffect() {
  delete editor;
  editor = nullptr;
}

void ResonanceEffect::getProgramName(char* name) {
  char whole[kProgramNameSize];
  core.getProgramName(whole);
  const std::size_t length = std::min<std::size_t>(std::strlen(whole), kVstMaxProgNameLen - 1);
  std::memcpy(name, whole, length);
  name[length] = 0;
}

void ResonanceEffect::getParameterName(VstInt32 index, char* text) {
  if (isNamedParameter(index)) std::strcpy(text, kParameterTable[index].name);
}

void ResonanceEffect::getParameterLabel(VstInt32 index, char* label) {
  if (isNamedParameter(index)) std::strcpy(label, kParameterTable[index].label);
}

void ResonanceEffect::getParameterDisplay(VstInt32 index, char* text) {
  if (isNamedParameter(index)) kParameterTable[index].hostText(getParameter(index), text);
}

void ResonanceEffect::setSampleRate(float newSampleRate) {
  AudioEffectX::setSampleRate(newSampleRate);
  core.setSampleRate(newSampleRate);
}

void ResonanceEffect::parameterChanged(std::int32_t index, float value) {
  if (editor) editor->setParameter(index, value);
}

VstIntPtr ResonanceEffect::vendorSpecific(VstInt32 index, VstIntPtr value, void* /*ptr*/, float opt) {
  // The call hosts widely use to give a plug-in the factor of the screen its editor is on.
  if (index != fourCharCode('P', 'r', 'e', 'S') || value != fourCharCode('A', 'e', 'C', 's') || !editor) return 0;
  static_cast<ResonanceEditor*>(editor)->getView().setScaleFactor(opt);
  return 1;
}
