// What the host sees of the effect apart from the sound: construction, programs and the
// parameter table with its names, units and display texts.
#include "resonance_effect.h"

#include <cstdint>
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

  // A cache line more than the lines need, so that they can start on a cache-line boundary. They
  // are cleared by the reset below.
  lineStorage.reset(new float[kNumStrings * kLineStride + 16]);
  const auto address = reinterpret_cast<std::uintptr_t>(lineStorage.get());
  constexpr std::uintptr_t kCacheLine = 64;
  lines = reinterpret_cast<float*>((address + kCacheLine - 1) / kCacheLine * kCacheLine);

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

ResonanceEffect::~ResonanceEffect() {
  programs.reset();
  lineStorage.reset();
}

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
    case kBypass: return static_cast<float>(bypass);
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
    case kMix: float2string(static_cast<float>(static_cast<double>(mixAmount) * 100.0), text); break;
    case kDecay: float2string(static_cast<float>(static_cast<double>(fDecay) * 100.0), text); break;
    case kDamp: float2string(static_cast<float>(static_cast<double>(fDamp) * 100.0), text); break;
    case kTranspose:
      // Cut toward zero, so it can show one step less than the engine's nearest-step transposition.
      float2string(static_cast<float>(truncateToInt((static_cast<double>(fTranspose) - 0.5) * 48.0)), text);
      break;
    case kTune: float2string(static_cast<float>((static_cast<double>(fTune) - 0.5) * 200.0), text); break;
    case kDetune: float2string(static_cast<float>(static_cast<double>(fDetune) * 100.0), text); break;
    case kBypass: std::strcpy(text, bypass ? " bypassed " : " process "); break;
    default: break;
  }
}
