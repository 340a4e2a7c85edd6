// The resonance engine's state changes: the tuning rule, the reset, suspend and resume, and the
// mapping of parameter values to coefficients. Formulas are evaluated in double precision from
// the stored floats and rounded to float where they are stored.
#include <algorithm>
#include <cmath>

#include "aeffeditor.h"
#include "resonance_effect.h"
#include "string_tuning.h"

void ResonanceEffect::updateReadPositions() {
  const double pitch = static_cast<double>(transposeRatio) * static_cast<double>(tuneRatio);
  const VstInt32 write = writePos;
  const double detune = detuneAmount;
  for (int i = 0; i < kNumStrings; ++i) readPos[i] = readIndex(write, stringPeriod(i, sampleRate, pitch, detune));
}

void ResonanceEffect::clearLines() {
  for (int i = 0; i < kNumStrings; ++i) std::fill(line(i), line(i) + kLineLength, 0.0f);
}

void ResonanceEffect::silenceBank() {
  clearLines();
  writePos = kLineMask;
  // Any index but the write position serves: the first sample reads silence through it and then
  // re-tunes every string.
  for (auto& pos : readPos) pos = 0;
  for (auto& state : filterState) state = 0.0f;
}

void ResonanceEffect::resetEngine() {
  silenceBank();
  indexVersion.fetch_add(1, std::memory_order_release);
  detuneAmount = static_cast<float>(detuneTarget);
  tuneRatio = static_cast<float>(tuneTarget);
  transposeRatio = static_cast<float>(transposeTarget);
}

void ResonanceEffect::suspend() {
  savedBypass = truncateToInt(getParameter(kBypass));
  setParameter(kBypass, 1.0f);
  resetEngine();
}

void ResonanceEffect::resume() { setParameter(kBypass, static_cast<float>(savedBypass)); }

float ResonanceEffect::getVu() { return 0.0f; }

// The exponent 4 / transposeTarget keeps the loss per second independent of the transposition:
// a transposed string makes proportionally more or fewer passes per second.
float ResonanceEffect::decayFeedback() const {
  const double perPass = std::pow(1.02, std::sqrt(static_cast<double>(fDecay))) / 1.0205;
  return static_cast<float>(std::pow(perPass, 1.0 / (static_cast<double>(transposeTarget) * 0.25)));
}

void ResonanceEffect::setParameter(VstInt32 index, float value) {
  ResonanceProgram& program = programs[curProgram];
  switch (index) {
    case kOutput: {
      program.fOutput = value;
      fOutput = value;
      for (int p = 0; p < numPrograms; ++p) programs[p].fOutput = value;
      const double v = fOutput;
      outputGain = static_cast<float>(v * v * 4.0);
      break;
    }
    case kMix:
      program.fMix = value;
      fMix = value;
      for (int p = 0; p < numPrograms; ++p) programs[p].fMix = value;
      mixAmount = static_cast<float>(fMix);
      break;
    case kDecay:
      program.fDecay = value;
      fDecay = value;
      feedback = decayFeedback();
      break;
    case kDamp: {
      program.fDamp = value;
      fDamp = value;
      const float coefficient =
          static_cast<float>(std::pow(1.84, 1.0 - static_cast<double>(fDamp)) / 1.845);
      for (auto& d : damping) d = coefficient;
      dampingVersion.fetch_add(1, std::memory_order_release);
      break;
    }
    case kTranspose: {
      program.fTranspose = value;
      fTranspose = value;
      // The nearest of 49 semitone steps, a value exactly halfway going up.
      const VstInt32 step = truncateToInt(static_cast<double>(fTranspose) * 48.0 + 0.5);
      const float ratio = static_cast<float>(std::pow(16.0, step / 48.0) * 0.25);
      if (ratio != transposeTarget) {
        transposeTarget = ratio;
        feedback = decayFeedback();
        transposeRatio = static_cast<float>(transposeTarget);
        // The old ringing is at the old pitch: the strings start again from silence.
        clearLines();
        updateReadPositions();
        indexVersion.fetch_add(1, std::memory_order_release);
      }
      break;
    }
    case kTune:
      program.fTune = value;
      fTune = value;
      tuneTarget = static_cast<float>(std::pow(1.12246, static_cast<double>(fTune)) / 1.05946);
      break;
    case kDetune:
      program.fDetune = value;
      fDetune = value;
      detuneTarget = static_cast<float>(fDetune);
      break;
    case kBypass:
      bypass = truncateToInt(value);
      break;
    default:
      break;
  }
  if (editor) editor->setParameter(index, value);
}
