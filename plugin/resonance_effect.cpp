// What the host sees of the effect: construction, the parameter store and its table of names,
// units and display texts, the programs, suspend and resume. The sound is the engine's.
#include "resonance_effect.h"

#include <cstdio>
#include <cstring>

#include "resonance_editor.h"

namespace {

constexpr VstInt32 kUniqueId = fourCharCode('K', 'r', 'v', 'n');

// The blanks belong to the texts: hosts show them as they stand.
constexpr const char* kParameterNames[kBypass + 1] = {
    " Output ", " Mix ", " Decay ", " Damp ", " Transpose ", " Tune ", " Detune ", " Bypass ",
};
constexpr const char* kParameterLabels[kBypass + 1] = {
    "   dB   ", "    %    ", "    %    ", "    %    ", " semi-tones ", "  cents ", "    %   ", "  ",
};

bool isNamedParameter(VstInt32 index) { return index >= 0 && index <= kBypass; }

}  // namespace

ResonanceEffect::ResonanceEffect(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, kNumPrograms, kNumParams) {
  setNumInputs(2);
  setNumOutputs(2);
  canMono(true);
  canProcessReplacing(true);
  setUniqueID(kUniqueId);
  engine.setSampleRate(sampleRate);

  programs.reset(new ResonanceProgram[kNumPrograms]);
  for (int p = 0; p < kNumPrograms; ++p) {
    std::strcpy(programs[p].name, kFactoryPrograms[p].name);
    for (int k = 0; k < kNumProgramValues; ++k) programs[p].slot(k) = kFactoryPrograms[p].values[k];
  }

  // The editor hands itself to the effect, which owns it from then on and announces it to the host.
  editor = new ResonanceEditor(this);

  setProgram(0);
  suspend();
  resume();
}

ResonanceEffect::~ResonanceEffect() { programs.reset(); }

void ResonanceEffect::setProgram(VstInt32 program) {
  if (program < 0 || program >= kNumPrograms) return;
  curProgram = program;
  for (VstInt32 k = 0; k < kNumProgramValues; ++k) setParameter(k, programs[program].slot(k));
}

void ResonanceEffect::setProgramName(char* name) {
  char* stored = programs[curProgram].name;
  std::strncpy(stored, name, ResonanceProgram::kNameSize - 1);
  stored[ResonanceProgram::kNameSize - 1] = 0;
}

void ResonanceEffect::getProgramName(char* name) {
  const char* stored = programs[curProgram].name;
  if (std::strcmp(stored, "Init") == 0)
    std::sprintf(name, "%s %d", stored, curProgram + 1);
  else
    std::strcpy(name, stored);
}

float ResonanceEffect::getParameter(VstInt32 index) {
  switch (index) {
    case kOutput: return fOutput;
    case kMix: return fMix;
    case kDecay: return fDecay;
    case kDamp: return fDamp;
    case kTranspose: return fTranspose;
    case kTune: return fTune;
    case kDetune: return fDetune;
    case kBypass: return static_cast<float>(engine.settings().bypass);
    default: return 0.0f;
  }
}

void ResonanceEffect::getParameterName(VstInt32 index, char* text) {
  if (isNamedParameter(index)) std::strcpy(text, kParameterNames[index]);
}

void ResonanceEffect::getParameterLabel(VstInt32 index, char* label) {
  if (isNamedParameter(index)) std::strcpy(label, kParameterLabels[index]);
}

void ResonanceEffect::getParameterDisplay(VstInt32 index, char* text) {
  // Each product is formed in double precision and rounded to a float before it is formatted.
  switch (index) {
    case kOutput: dB2string(fOutput, text); break;
    case kMix: float2string(static_cast<float>(static_cast<double>(engine.settings().mixAmount) * 100.0), text); break;
    case kDecay: float2string(static_cast<float>(static_cast<double>(fDecay) * 100.0), text); break;
    case kDamp: float2string(static_cast<float>(static_cast<double>(fDamp) * 100.0), text); break;
    case kTranspose:
      // Cut toward zero, so it can show one step less than the engine's nearest-step transposition.
      float2string(static_cast<float>(truncateToInt((static_cast<double>(fTranspose) - 0.5) * 48.0)), text);
      break;
    case kTune: float2string(static_cast<float>((static_cast<double>(fTune) - 0.5) * 200.0), text); break;
    case kDetune: float2string(static_cast<float>(static_cast<double>(fDetune) * 100.0), text); break;
    case kBypass: std::strcpy(text, engine.settings().bypass ? " bypassed " : " process "); break;
    default: break;
  }
}

void ResonanceEffect::setParameter(VstInt32 index, float value) {
  ResonanceProgram& program = programs[curProgram];
  switch (index) {
    case kOutput:
      program.fOutput = value;
      fOutput = value;
      for (int p = 0; p < numPrograms; ++p) programs[p].fOutput = value;
      engine.setOutput(fOutput);
      break;
    case kMix:
      program.fMix = value;
      fMix = value;
      for (int p = 0; p < numPrograms; ++p) programs[p].fMix = value;
      engine.setMix(fMix);
      break;
    case kDecay:
      program.fDecay = value;
      fDecay = value;
      engine.setDecay(fDecay);
      break;
    case kDamp:
      program.fDamp = value;
      fDamp = value;
      engine.setDamp(fDamp);
      break;
    case kTranspose:
      program.fTranspose = value;
      fTranspose = value;
      engine.setTranspose(fTranspose);
      break;
    case kTune:
      program.fTune = value;
      fTune = value;
      engine.setTune(fTune);
      break;
    case kDetune:
      program.fDetune = value;
      fDetune = value;
      engine.setDetune(fDetune);
      break;
    case kBypass:
      engine.setBypass(truncateToInt(value));
      break;
    default:
      break;
  }
  if (editor) editor->setParameter(index, value);
}

void ResonanceEffect::setSampleRate(float newSampleRate) {
  AudioEffectX::setSampleRate(newSampleRate);
  engine.setSampleRate(newSampleRate);
}

void ResonanceEffect::suspend() {
  savedBypass = truncateToInt(getParameter(kBypass));
  setParameter(kBypass, 1.0f);
  engine.resetEngine();
}

void ResonanceEffect::resume() { setParameter(kBypass, static_cast<float>(savedBypass)); }

float ResonanceEffect::getVu() { return 0.0f; }

void ResonanceEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.process(inputs, outputs, sampleFrames);
}

void ResonanceEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  engine.processReplacing(inputs, outputs, sampleFrames);
}
