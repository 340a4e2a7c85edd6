// A plain, line-by-line transcription of the resonance engine: parameter mapping, programs,
// tuning rule, reset, suspend/resume and the per-sample algorithm. It is written for reading, not
// speed, and the library's audio is held to it bit for bit.
#pragma once

#include <cstdint>

struct PlainTranscription {
  // Engine members, with their starting values.
  float fOutput = 0, fMix = 0, fDecay = 0, fDamp = 0, fTranspose = 0, fTune = 0, fDetune = 0;
  float outputGain = 0, mixAmount = 0, feedback = 0;
  float damping[12] = {};
  float transposeTarget = 1.0f, transposeRatio = 1.0f;
  float tuneTarget = 1.0f, tuneRatio = 1.0f;
  float detuneTarget = 0.0f, detuneAmount = 0.0f;
  int32_t bypass = 0;      // whether the strings take no input: the host's Bypass, or suspended
  int32_t hostBypass = 0;  // parameter 7 as the host set it
  bool suspended = false;
  float lines[12][4096];
  int32_t writePos = 4095;
  int32_t readPos[12] = {};
  float filterState[12] = {};

  float sampleRate = 44100.0f;
  int32_t curProgram = 0;
  float programs[6][7];

  PlainTranscription();  // factory programs, program 0 applied, suspend, resume

  void setParameter(int32_t index, float value);
  float getParameter(int32_t index) const;
  void setProgram(int32_t program);
  void suspend();
  void resume();
  void updateReadPositions();
  void resetEngine();
  void process(float** inputs, float** outputs, int32_t sampleFrames);
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames);

  // The period of string i in samples, as the tuning rule computes it.
  double period(int i) const;

 private:
  void run(float** inputs, float** outputs, int32_t sampleFrames, bool accumulate);
};

// Truncation toward zero; 0 for a value that is not finite or does not fit 32 bits.
int32_t transcriptionTruncate(double x);
