// The effect's store, programs and lifecycle around its one engine. Names, texts and storage are the parameter
// table's; the sound is the engine's.
#include "resonance_core.h"

#include <cstdio>
#include <cstring>

#include "engine_drive.h"
#include "parameter_observer.h"
#include "parameter_table.h"
#include "truncation.h"

ResonanceCore::ResonanceCore() {
  engine.setSampleRate(rate);
  for (int p = 0; p < kNumPrograms; ++p) {
    std::strcpy(programs[p].name, kFactoryPrograms[p].name);
    for (int k = 0; k < kNumProgramValues; ++k) programs[p].values[k] = kFactoryPrograms[p].values[k];
  }
  setProgram(0);
  suspend();
  resume();
}

void ResonanceCore::setParameter(std::int32_t index, float value) {
  if (index >= 0 && index < kNumProgramValues) {
    if (kParameterTable[index].storage == ProgramStorage::everyProgram)
      for (Program& program : programs) program.values[index] = value;
    else
      programs[currentProgram].values[index] = value;
    values[index] = value;
    applyToEngine(index, value);
  } else if (index == kBypass) {
    hostBypass = truncateTowardZero(value);
    applyBypass();
  }
  tellObserver(index, value);
}

float ResonanceCore::getParameter(std::int32_t index) const {
  if (index == kBypass) return static_cast<float>(hostBypass);
  if (index >= 0 && index < kNumProgramValues) return values[index];
  return 0.0f;
}

void ResonanceCore::setProgram(std::int32_t program) {
  if (program < 0 || program >= kNumPrograms) return;
  currentProgram = program;
  for (std::int32_t k = 0; k < kNumProgramValues; ++k) setParameter(k, programs[program].values[k]);
}

float ResonanceCore::programValue(std::int32_t program, std::int32_t index) const {
  if (program < 0 || program >= kNumPrograms || index < 0 || index >= kNumProgramValues) return 0.0f;
  return programs[program].values[index];
}

void ResonanceCore::setProgramName(const char* name) {
  char* stored = programs[currentProgram].name;
  std::strncpy(stored, name, kProgramNameSize - 1);
  stored[kProgramNameSize - 1] = 0;
}

void ResonanceCore::getProgramName(char* text) const {
  const std::int32_t program = currentProgram;
  const char* stored = programs[program].name;
  if (std::strcmp(stored, "Init") == 0)
    std::sprintf(text, "%s %d", stored, program + 1);
  else
    std::strcpy(text, stored);
}

const char* ResonanceCore::storedProgramName(std::int32_t program) const {
  return program >= 0 && program < kNumPrograms ? programs[program].name : nullptr;
}

void ResonanceCore::setSampleRate(float newRate) {
  rate = newRate;
  engine.setSampleRate(newRate);
}

void ResonanceCore::suspend() {
  suspended = true;
  applyBypass();
  engine.resetEngine();
  tellObserver(kBypass, getParameter(kBypass));
}

void ResonanceCore::resume() {
  suspended = false;
  applyBypass();
  tellObserver(kBypass, getParameter(kBypass));
}

void ResonanceCore::processSlice(const float* const* inputs, float* const* outputs, std::uint32_t start,
                                 std::uint32_t frames) {
  // The engine reads its inputs through non-constant pointers but never writes them.
  float* in[2] = {const_cast<float*>(inputs[0]) + start, const_cast<float*>(inputs[1]) + start};
  float* out[2] = {outputs[0] + start, outputs[1] + start};
  // The engine counts frames in a signed 32-bit integer: a longer slice goes through in parts.
  constexpr std::uint32_t kLongest = 1u << 30;
  while (frames > 0) {
    const std::uint32_t part = frames < kLongest ? frames : kLongest;
    engine.processReplacing(in, out, static_cast<std::int32_t>(part));
    for (float*& channel : in) channel += part;
    for (float*& channel : out) channel += part;
    frames -= part;
  }
}

void ResonanceCore::applyToEngine(std::int32_t index, float value) { driveEngine(engine, index, value); }

void ResonanceCore::applyBypass() { engine.setBypass(suspended ? 1 : static_cast<std::int32_t>(hostBypass)); }

void ResonanceCore::tellObserver(std::int32_t index, float value) const {
  if (observer) observer->parameterChanged(index, value);
}
