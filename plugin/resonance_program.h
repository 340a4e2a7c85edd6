// One program: the seven sound parameters and a name. Programs are the live store of the
// settings: every change of parameters 2..6 lands in the current program, of 0 and 1 in all.
#pragma once

struct ResonanceProgram {
  static constexpr int kNameSize = 32;  // 31 characters and the terminating zero

  float fOutput = 0.5f;
  float fMix = 0.25f;
  float fDecay = 0.25f;
  float fDamp = 0.25f;
  float fTranspose = 0.5f;
  float fTune = 0.5f;
  float fDetune = 0.0f;
  char name[kNameSize] = "Init";

  // Slot k holds the value of parameter k, for k = 0..6.
  static constexpr float ResonanceProgram::*kSlots[7] = {
      &ResonanceProgram::fOutput,    &ResonanceProgram::fMix,  &ResonanceProgram::fDecay,
      &ResonanceProgram::fDamp,      &ResonanceProgram::fTranspose, &ResonanceProgram::fTune,
      &ResonanceProgram::fDetune,
  };
  float& slot(int k) { return this->*kSlots[k]; }
};

constexpr int kNumPrograms = 6;

struct FactoryProgram {
  const char* name;
  float values[7];  // kOutput, kMix, kDecay, kDamp, kTranspose, kTune, kDetune
};

constexpr FactoryProgram kFactoryPrograms[kNumPrograms] = {
    {"Default", {0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f}},
    {"Bright", {0.5f, 0.25f, 0.5f, 0.05f, 0.5f, 0.5f, 0.0f}},
    {"High", {0.5f, 0.25f, 0.5f, 0.1f, 0.75f, 0.5f, 0.0f}},
    {"Low & Dark", {0.5f, 0.25f, 0.6f, 0.75f, 0.25f, 0.5f, 0.0f}},
    {"Almost reverb", {0.5f, 0.25f, 0.75f, 0.2f, 0.0f, 0.5f, 0.0f}},
    {"Detuned", {0.5f, 0.25f, 0.6f, 0.25f, 0.5f, 0.5f, 1.0f}},
};
