// The six factory programs: the seven sound parameters' values and a name each. Programs are the live store of
// the settings (ResonanceCore keeps them): every change of a parameter lands in the current program or, for the
// settings every program shares (the parameter table's storage), in all of them. Constant data; any thread.
#pragma once

#include "resonance_parameter.h"

constexpr int kNumPrograms = 6;
// A program's name: 31 characters and the terminating zero.
constexpr int kProgramNameSize = 32;

struct FactoryProgram {
  const char* name;
  float values[kNumProgramValues];  // kOutput, kMix, kDecay, kDamp, kTranspose, kTune, kDetune
};

constexpr FactoryProgram kFactoryPrograms[kNumPrograms] = {
    {"Default", {0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f}},
    {"Bright", {0.5f, 0.25f, 0.5f, 0.05f, 0.5f, 0.5f, 0.0f}},
    {"High", {0.5f, 0.25f, 0.5f, 0.1f, 0.75f, 0.5f, 0.0f}},
    {"Low & Dark", {0.5f, 0.25f, 0.6f, 0.75f, 0.25f, 0.5f, 0.0f}},
    {"Almost reverb", {0.5f, 0.25f, 0.75f, 0.2f, 0.0f, 0.5f, 0.0f}},
    {"Detuned", {0.5f, 0.25f, 0.6f, 0.25f, 0.5f, 0.5f, 1.0f}},
};
