/*
 * Models twelve tuned feedback delay lines that ring with the stereo input, computed one sample at
 * a time in double precision and rounded to float at each store. Parameter changes land in the
 * current program and become coefficients or targets; run() reads these on every sample, gliding
 * fine tuning and detune toward their targets, while transposition jumps. process() and
 * processReplacing() share run() and differ only in adding to the output or overwriting it. The
 * lines, filter states and positions carry over from call to call until a reset, a changed
 * transposition step (lines only) or a non-finite bank clears them.
 */
#include "plain_transcription.h"

#include <cmath>
#include <cstring>

namespace {

// Base pitches in hertz, a semitone apart from 110 upward; period() divides the sample rate by
// them.
const double kBase[12] = {110.0,     116.54060000000001, 123.4706,  130.81277, 138.5912,  146.83237799999998,
                          155.5631,  164.81377,          174.61411, 184.99723, 195.99767, 207.65234600000002};
// How far, and which way, full detune moves each string's period, in units of 1.5 %: 1.65 makes
// string 4's period 2.475 % longer, and a negative entry shortens it.
const double kSpread[12] = {1.11, 0.599, -1.402, -0.797, 1.65, 0.35, -1.26, -0.498, 1.48, 0.866, -1.59, -0.43};

const float kFactory[6][7] = {
    {0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f}, {0.5f, 0.25f, 0.5f, 0.05f, 0.5f, 0.5f, 0.0f},
    {0.5f, 0.25f, 0.5f, 0.1f, 0.75f, 0.5f, 0.0f},  {0.5f, 0.25f, 0.6f, 0.75f, 0.25f, 0.5f, 0.0f},
    {0.5f, 0.25f, 0.75f, 0.2f, 0.0f, 0.5f, 0.0f},  {0.5f, 0.25f, 0.6f, 0.25f, 0.5f, 0.5f, 1.0f},
};

// A value as the formulas take it: within 0..1, a NaN as 0; the value itself is stored as received.
float applied(float value) { return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f; }

}  // namespace

int32_t transcriptionTruncate(double x) {
  // Casting a double that does not fit int32_t is undefined, so such values are caught first. The
  // lower bound lets -2147483648.5 through, because it truncates to a value that fits.
  if (std::isnan(x) || x >= 2147483648.0 || x <= -2147483649.0) return 0;
  return (int32_t)x;
}

PlainTranscription::PlainTranscription() {
  std::memset(lines, 0x7f, sizeof lines);  // not cleared until the reset, like the library's
  std::memcpy(programs, kFactory, sizeof programs);
  fOutput = 0.0f;
  // Must come before suspend(), whose reset copies the tuning targets set here into the values in
  // use and clears the lines.
  setProgram(0);
  suspend();
  resume();
}

double PlainTranscription::period(int i) const {
  double sr = sampleRate;
  // With no detune and both ratios at 1, string 0 at 44100 Hz has a period of 44100 / 110 = 400.9
  // samples.
  double numerator = sr + sr * 0.015 * kSpread[i] * (double)detuneAmount;
  return numerator / ((double)transposeRatio * (double)tuneRatio * kBase[i]);
}

void PlainTranscription::updateReadPositions() {
  for (int i = 0; i < 12; i++) {
    double d = period(i);
    // Adding 4096 keeps the usual difference positive before truncation, and the mask wraps it
    // into the line. With writePos 100 and a period of 400.9, 3795.1 becomes index 3795, a delay
    // of 401 whole samples.
    readPos[i] = transcriptionTruncate((double)writePos - d + 4096.0) & 4095;
  }
}

void PlainTranscription::resetEngine() {
  for (int i = 0; i < 12; i++)
    for (int k = 0; k < 4096; k++) lines[i][k] = 0.0f;
  writePos = 4095;
  for (int i = 0; i < 12; i++) readPos[i] = 0;
  for (int i = 0; i < 12; i++) filterState[i] = 0.0f;
  // The glides jump to their targets, so playing after a reset starts in tune instead of sliding
  // there.
  detuneAmount = detuneTarget;
  tuneRatio = tuneTarget;
  transposeRatio = transposeTarget;
}

// The host's Bypass is kept apart from the silence of a suspended effect: the strings take no input while
// either holds, and a resume gives back the host's value, whatever it was set to in between.
void PlainTranscription::suspend() {
  suspended = true;
  bypass = 1;
  resetEngine();
}

void PlainTranscription::resume() {
  suspended = false;
  bypass = hostBypass;
}

// Returns values as they were received, even outside 0..1, except Bypass, which comes back
// truncated to an integer. An unknown index gives 0.
float PlainTranscription::getParameter(int32_t index) const {
  switch (index) {
    case 0: return fOutput;
    case 1: return fMix;
    case 2: return fDecay;
    case 3: return fDamp;
    case 4: return fTranspose;
    case 5: return fTune;
    case 6: return fDetune;
    case 7: return (float)hostBypass;
  }
  return 0.0f;
}

void PlainTranscription::setProgram(int32_t program) {
  if (program < 0 || program >= 6) return;
  // Set before the loop, because setParameter() writes into the current program; otherwise the old
  // program would be overwritten with the new one's values.
  curProgram = program;
  for (int i = 0; i < 7; i++) setParameter(i, programs[program][i]);
}

void PlainTranscription::setParameter(int32_t index, float value) {
  float* p = programs[curProgram];
  if (index == 0) {
    p[0] = value;
    fOutput = value;
    for (int i = 0; i < 6; i++) programs[i][0] = value;
    // The square law gives unity gain at 0.5 (0.25 × 4) and a gain of 4 at 1.
    outputGain = (float)((double)applied(fOutput) * (double)applied(fOutput) * 4.0);
  } else if (index == 1) {
    p[1] = value;
    fMix = value;
    for (int i = 0; i < 6; i++) programs[i][1] = value;
    mixAmount = applied(fMix);
  } else if (index == 2) {
    p[2] = value;
    fDecay = value;
    // The exponent shrinks as the pitch rises, so the loss per second stays the same. Decay 0.25
    // at ratio 1 gives 0.98966 to the 4th power, about 0.9593.
    feedback = (float)std::pow(std::pow(1.02, std::sqrt((double)applied(fDecay))) / 1.0205, 1.0 / ((double)transposeTarget * 0.25));
  } else if (index == 3) {
    p[3] = value;
    fDamp = value;
    // More damping means a smaller coefficient, so the filter follows the line more slowly: 0.25
    // gives about 0.856.
    for (int i = 0; i < 12; i++) damping[i] = (float)(std::pow(1.84, 1.0 - (double)applied(fDamp)) / 1.845);
  } else if (index == 4) {
    p[4] = value;
    fTranspose = value;
    // Adding 0.5 rounds to the nearest of 48 semitone steps: 0.75 gives 36.5, hence step 36 and a
    // ratio of 2, an octave up.
    int32_t k = transcriptionTruncate((double)applied(fTranspose) * 48.0 + 0.5);
    float r = (float)(std::pow(16.0, (double)k / 48.0) * 0.25);
    // A move within the same semitone step is stored but leaves the ringing alone. A new step
    // needs feedback recomputed, since it depends on the ratio, and the lines emptied of the old
    // pitch.
    if (r != transposeTarget) {
      transposeTarget = r;
      feedback = (float)std::pow(std::pow(1.02, std::sqrt((double)applied(fDecay))) / 1.0205, 1.0 / ((double)transposeTarget * 0.25));
      transposeRatio = transposeTarget;
      for (int i = 0; i < 12; i++)
        for (int j = 0; j < 4096; j++) lines[i][j] = 0.0f;
      updateReadPositions();
    }
  } else if (index == 5) {
    p[5] = value;
    fTune = value;
    tuneTarget = (float)(std::pow(1.12246, (double)applied(fTune)) / 1.05946);
  } else if (index == 6) {
    p[6] = value;
    fDetune = value;
    detuneTarget = applied(fDetune);
  } else if (index == 7) {
    // Truncation means 0.9 counts as off; any nonzero integer stops the strings' input.
    hostBypass = transcriptionTruncate(value);
    bypass = suspended ? 1 : hostBypass;
  }
}

void PlainTranscription::process(float** inputs, float** outputs, int32_t sampleFrames) {
  run(inputs, outputs, sampleFrames, true);
}

void PlainTranscription::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  run(inputs, outputs, sampleFrames, false);
}

void PlainTranscription::run(float** inputs, float** outputs, int32_t sampleFrames, bool accumulate) {
  float offset;
  // The offset starts each call with the same sign, so splitting a block at an odd sample count
  // changes the exact result.
  uint32_t offsetBits = 0x3089705F;
  std::memcpy(&offset, &offsetBits, sizeof offset);
  if (sampleFrames <= 0) return;

  for (int32_t n = 0; n < sampleFrames; n++) {
    // 1. Input.
    float dL, dR, xL, xR;
    // Bypass cuts only the strings' input: the dry signal still passes and the strings ring out.
    if (bypass == 0) {
      dL = (float)((double)inputs[0][n] + (double)offset);
      dR = (float)((double)inputs[1][n] + (double)offset);
      xL = dL;
      xR = dR;
    } else {
      dL = inputs[0][n];
      dR = inputs[1][n];
      xL = 0.0f;
      xR = 0.0f;
    }
    offset = -offset;

    // 2. Loss filters.
    for (int i = 0; i < 12; i++)
      filterState[i] = (float)((double)filterState[i] +
                               ((double)lines[i][readPos[i]] - (double)filterState[i]) * (double)damping[i]);

    // 3. Line writes. An excitation that is not a finite number, or beyond 1e33 either way (more
    // than the strings can carry and sum without overflow), excites no string.
    double excitation = ((double)xL + (double)xR) * 0.5;
    // The test is on the average of both channels, so a NaN in one silences the excitation from
    // both for this sample. Its negated form is what catches NaN.
    if (!(excitation >= -1e33 && excitation <= 1e33)) excitation = 0.0;
    for (int i = 0; i < 12; i++)
      lines[i][writePos] = (float)(excitation + (double)filterState[i] * (double)feedback);

    // 4. Wet sums: six filter states, then six line taps, in table order.
    double sumL = (double)filterState[0];
    // The order of additions is part of the result, as regrouping them could change the last bits.
    sumL = sumL + (double)filterState[2];
    sumL = sumL + (double)filterState[4];
    sumL = sumL + (double)filterState[6];
    sumL = sumL + (double)filterState[8];
    sumL = sumL + (double)filterState[10];
    sumL = sumL + (double)lines[1][readPos[10]];
    sumL = sumL + (double)lines[3][readPos[8]];
    sumL = sumL + (double)lines[5][readPos[6]];
    sumL = sumL + (double)lines[7][readPos[4]];
    sumL = sumL + (double)lines[9][readPos[2]];
    sumL = sumL + (double)lines[11][readPos[0]];
    float wetL = (float)sumL;

    double sumR = (double)filterState[1];
    sumR = sumR + (double)filterState[3];
    sumR = sumR + (double)filterState[5];
    sumR = sumR + (double)filterState[7];
    sumR = sumR + (double)filterState[9];
    sumR = sumR + (double)filterState[11];
    sumR = sumR + (double)lines[0][readPos[11]];
    sumR = sumR + (double)lines[2][readPos[9]];
    sumR = sumR + (double)lines[4][readPos[7]];
    sumR = sumR + (double)lines[6][readPos[5]];
    sumR = sumR + (double)lines[8][readPos[3]];
    sumR = sumR + (double)lines[10][readPos[1]];
    float wetR = (float)sumR;

    // 5. Mix.
    float yL = (float)((double)dL + ((double)wetL * 0.075 - (double)dL) * (double)mixAmount);
    float yR = (float)((double)dR + ((double)wetR * 0.075 - (double)dR) * (double)mixAmount);

    // 6. Detune glide.
    if (std::fabs((double)detuneTarget - (double)detuneAmount) > 0.002)
      detuneAmount = (float)((double)detuneAmount + ((double)detuneTarget - (double)detuneAmount) * 0.00075);
    else
      detuneAmount = detuneTarget;

    // 7. Fine-tuning glide.
    if (std::fabs((double)tuneTarget - (double)tuneRatio) > 0.0015) {
      // The step is measured after rounding to float, so the old value is kept. From 0.943877 to
      // 1.059464 the first step would be about 0.000029 and is held to 0.00002.
      float old = tuneRatio;
      tuneRatio = (float)((double)old + ((double)tuneTarget - (double)old) * 0.00025);
      if (std::fabs((double)old - (double)tuneRatio) > 0.00002) {
        if (tuneRatio > old)
          tuneRatio = (float)((double)old + 0.00002);
        else
          tuneRatio = (float)((double)old - 0.00002);
      }
    } else {
      tuneRatio = tuneTarget;
    }

    // 8. Re-tune.
    updateReadPositions();

    // 9. Output.
    if (accumulate) {
      outputs[0][n] = (float)((double)outputs[0][n] + (double)yL * (double)outputGain);
      outputs[1][n] = (float)((double)outputs[1][n] + (double)yR * (double)outputGain);
    } else {
      outputs[0][n] = (float)((double)yL * (double)outputGain);
      outputs[1][n] = (float)((double)yR * (double)outputGain);
    }

    // 10. Advance.
    writePos = (writePos + 1) & 4095;
    // Reading and writing advance together, which preserves the delays just set by the re-tuning
    // for the next sample's filters.
    for (int i = 0; i < 12; i++) readPos[i] = (readPos[i] + 1) & 4095;
  }

  // A bank that has gone non-finite is silenced and rewound at the end of the call: lines, filter
  // states and indices, as the reset does, but not the glides. A loop gain that is not finite has
  // written non-finite samples into every line.
  bool bankLost = !std::isfinite(feedback);
  // Checking once after the loop is enough, because a filter state that turns non-finite stays so.
  // Output already written in this call is left as it is.
  for (int i = 0; i < 12; i++)
    if (!std::isfinite(filterState[i])) bankLost = true;
  if (bankLost) {
    for (int i = 0; i < 12; i++)
      for (int k = 0; k < 4096; k++) lines[i][k] = 0.0f;
    writePos = 4095;
    for (int i = 0; i < 12; i++) readPos[i] = 0;
    for (int i = 0; i < 12; i++) filterState[i] = 0.0f;
  }
}
