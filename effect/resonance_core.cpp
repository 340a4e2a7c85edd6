// The effect's store, programs and lifecycle around its one engine. Names, texts and storage are the parameter
// table's; the sound is the engine's.
#include "resonance_core.h"

#include <cstdio>
#include <cstring>

#include "engine_drive.h"
#include "parameter_observer.h"
#include "parameter_table.h"
#include "truncation.h"

namespace {

// The first kProgramNameSize - 1 characters of `name`, terminated.
void copyName(Relaxed<char>* stored, const char* name) {
  int n = 0;
  for (; n < kProgramNameSize - 1 && name[n] != 0; ++n) stored[n] = name[n];
  stored[n] = 0;
}

}  // namespace

ResonanceCore::ResonanceCore() {
  engine.setSampleRate(rate);
  // Every factory program holds the same shared settings; program 0's are taken.
  for (int p = kNumPrograms - 1; p >= 0; --p) {
    copyName(programs[p].name, kFactoryPrograms[p].name);
    for (int k = 0; k < kNumProgramValues; ++k) slot(p, k) = kFactoryPrograms[p].values[k];
  }
  transposeStep = ResonanceEngine::transposeStepFor(slot(0, kTranspose));
  setProgram(0);
  suspend();
  resume();
  applyStore();
}

Relaxed<float>& ResonanceCore::slot(std::int32_t program, std::int32_t index) {
  return kParameterTable[index].storage == ProgramStorage::everyProgram ? shared[index]
                                                                          : programs[program].values[index];
}

const Relaxed<float>& ResonanceCore::slot(std::int32_t program, std::int32_t index) const {
  return kParameterTable[index].storage == ProgramStorage::everyProgram ? shared[index]
                                                                          : programs[program].values[index];
}

void ResonanceCore::setParameter(std::int32_t index, float value) {
  if (index >= 0 && index < kNumProgramValues) {
    slot(currentProgram, index) = value;
    if (index == kTranspose) noteTransposition(value);
    stored();
  } else if (index == kBypass) {
    hostBypass = truncateTowardZero(value);
    stored();
  }
  tellObserver(index, value);
}

float ResonanceCore::getParameter(std::int32_t index) const {
  if (index == kBypass) return static_cast<float>(hostBypass);
  if (index >= 0 && index < kNumProgramValues) return slot(currentProgram, index);
  return 0.0f;
}

void ResonanceCore::setProgram(std::int32_t program) {
  if (program < 0 || program >= kNumPrograms) return;
  currentProgram = program;
  noteTransposition(slot(program, kTranspose));
  stored();
  for (std::int32_t k = 0; k < kNumProgramValues; ++k) tellObserver(k, slot(program, k));
}

void ResonanceCore::noteTransposition(float value) {
  const std::int32_t step = ResonanceEngine::transposeStepFor(value);
  if (transposeStep.exchange(step) == step) return;
  transpositionRate = static_cast<float>(rate);
  transpositions.fetch_add(1, std::memory_order_relaxed);
}

float ResonanceCore::programValue(std::int32_t program, std::int32_t index) const {
  if (program < 0 || program >= kNumPrograms || index < 0 || index >= kNumProgramValues) return 0.0f;
  return slot(program, index);
}

void ResonanceCore::setProgramName(const char* name) { copyName(programs[currentProgram].name, name); }

void ResonanceCore::getProgramName(char* text) const {
  const std::int32_t program = currentProgram;
  storedProgramName(program, text);
  if (std::strcmp(text, "Init") == 0) std::sprintf(text, "%s %d", "Init", program + 1);
}

void ResonanceCore::storedProgramName(std::int32_t program, char* text) const {
  text[0] = 0;
  if (program < 0 || program >= kNumPrograms) return;
  const Relaxed<char>* stored = programs[program].name;
  for (int n = 0; n < kProgramNameSize; ++n)
    if ((text[n] = stored[n]) == 0) break;
}

void ResonanceCore::setSampleRate(float newRate) {
  rate = newRate;
  engine.setSampleRate(newRate);
}

void ResonanceCore::suspend() {
  suspended = true;
  stored();
  // The glides end at the targets of the values stored so far, which the audio thread may not have applied yet.
  const std::int32_t program = currentProgram;
  transpositionsAtReset = transpositions.load(std::memory_order_relaxed);
  engine.resetEngine(slot(program, kTune), slot(program, kDetune));
  tellObserver(kBypass, getParameter(kBypass));
}

void ResonanceCore::resume() {
  suspended = false;
  stored();
  tellObserver(kBypass, getParameter(kBypass));
}

ResonanceEngine::Settings ResonanceCore::engineSettings() const {
  const std::int32_t program = currentProgram;
  const ResonanceEngine::Controls controls{
      slot(program, kOutput), slot(program, kMix),  slot(program, kDecay),  slot(program, kDamp),
      slot(program, kTranspose), slot(program, kTune), slot(program, kDetune),
      suspended ? 1 : static_cast<std::int32_t>(hostBypass)};
  return ResonanceEngine::settingsFor(controls, rate);
}

void ResonanceCore::processSlice(const float* const* inputs, float* const* outputs, std::uint32_t start,
                                 std::uint32_t frames) {
  // The engine reads its inputs through non-constant pointers but never writes them.
  float* in[2] = {const_cast<float*>(inputs[0]) + start, const_cast<float*>(inputs[1]) + start};
  float* out[2] = {outputs[0] + start, outputs[1] + start};
  if (storeMoved()) applyStore();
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

void ResonanceCore::applyStore() {
  appliedVersion = version.load(std::memory_order_acquire);
  const std::int32_t program = currentProgram;
  // In index order, as a program applies them: the loop gain of a new decay is derived again with a new
  // transposition.
  for (std::int32_t k = 0; k < kNumProgramValues; ++k) {
    const float value = slot(program, k);
    if (appliedOnce && std::memcmp(&value, &applied[k], sizeof value) == 0) continue;
    applied[k] = value;
    if (k == kTranspose)
      engine.setTransposeAlone(value);
    else
      driveEngine(engine, k, value);
  }
  appliedOnce = true;
  // Every change of step starts the strings again, also one that came back to the step in use, unless a reset
  // asked for after the last change does so.
  const std::uint32_t changes = transpositions.load(std::memory_order_relaxed);
  if (changes != appliedTranspositions) {
    appliedTranspositions = changes;
    if (changes != transpositionsAtReset.load(std::memory_order_relaxed)) engine.restartStrings(transpositionRate);
  }
  engine.setBypass(suspended ? 1 : static_cast<std::int32_t>(hostBypass));
}

void ResonanceCore::tellObserver(std::int32_t index, float value) const {
  if (observer) observer->parameterChanged(index, value);
}
