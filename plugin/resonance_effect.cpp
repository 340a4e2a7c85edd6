// What the host sees of the effect: construction, the parameter store, the programs, suspend and
// resume. Names, texts and storage are the parameter table's; the sound is the engine's.
#include "resonance_effect.h"

#include <cstdio>
#include <cstring>

#include "aeffeditor.h"
#include "engine_drive.h"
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
  // Gives the engine the base's starting rate before setProgram below sends it the first
  // parameters.
  engine.setSampleRate(sampleRate);

  programs.reset(new ResonanceProgram[kNumPrograms]);
  for (int p = 0; p < kNumPrograms; ++p) {
    std::strcpy(programs[p].name, kFactoryPrograms[p].name);
    for (int k = 0; k < kNumProgramValues; ++k) programs[p].values[k] = kFactoryPrograms[p].values[k];
  }

  // The editor hands itself to the effect, which owns it from then on and announces it to the host.
  editor = new ResonanceEditor(this, *this);

  // Needs the program store and the editor in place, because each value goes through setParameter,
  // which writes to both.
  setProgram(0);
  // The pair resets the engine and hands bypass back as it was found.
  suspend();
  resume();
}

void ResonanceEffect::setProgram(VstInt32 program) {
  // Refusing the number here keeps curProgram a valid index into programs, which the name methods
  // and setParameter use unchecked.
  if (program < 0 || program >= kNumPrograms) return;
  // Has to change before the loop: setParameter writes into programs[curProgram], so the new
  // values would otherwise overwrite the program being left. Bypass is not among the seven and
  // stays as it is.
  curProgram = program;
  for (VstInt32 k = 0; k < kNumProgramValues; ++k) setParameter(k, programs[program].values[k]);
}

void ResonanceEffect::setProgramName(char* name) {
  char* stored = programs[curProgram].name;
  // strncpy writes no terminating zero when the name fills the space: of 40 characters the first
  // 31 are kept, and the next line ends them.
  std::strncpy(stored, name, ResonanceProgram::kNameSize - 1);
  stored[ResonanceProgram::kNameSize - 1] = 0;
}

void ResonanceEffect::getProgramName(char* name) {
  const char* stored = programs[curProgram].name;
  // A program still called "Init" is told apart by its number counted from 1, so curProgram 2
  // reads "Init 3".
  if (std::strcmp(stored, "Init") == 0)
    std::sprintf(name, "%s %d", stored, curProgram + 1);
  else
    std::strcpy(name, stored);
}

float ResonanceEffect::getParameter(VstInt32 index) {
  if (index == kBypass) return static_cast<float>(engine.settings().bypass);
  if (index >= 0 && index < kNumProgramValues) return values[index];
  return 0.0f;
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

void ResonanceEffect::setParameter(VstInt32 index, float value) {
  if (index >= 0 && index < kNumProgramValues) {
    // A shared setting goes into all the programs, so a later setProgram loads the same value
    // whichever program it picks.
    if (kParameterTable[index].storage == ProgramStorage::everyProgram)
      for (int p = 0; p < numPrograms; ++p) programs[p].values[index] = value;
    else
      programs[curProgram].values[index] = value;
    values[index] = value;
  }
  // Runs for an index outside 0..6 too, which is how bypass, having no slot in values, reaches the
  // engine.
  driveEngine(engine, index, value);
  if (editor) editor->setParameter(index, value);
}

void ResonanceEffect::setSampleRate(float newSampleRate) {
  AudioEffectX::setSampleRate(newSampleRate);
  engine.setSampleRate(newSampleRate);
}

void ResonanceEffect::suspend() {
  // Must be read before the next line forces bypass to 1, or resume would give back that 1.
  savedBypass = truncateTowardZero(getParameter(kBypass));
  setParameter(kBypass, 1.0f);
  engine.resetEngine();
}

void ResonanceEffect::resume() { setParameter(kBypass, static_cast<float>(savedBypass)); }

void ResonanceEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.process(inputs, outputs, sampleFrames);
}

void ResonanceEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.processReplacing(inputs, outputs, sampleFrames);
}
