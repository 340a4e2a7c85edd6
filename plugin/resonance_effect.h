// ResonanceEffect: the resonance engine as a VST 2 effect. It is the class the host meets: the
// record, the parameter store with its names, units and display texts, the programs,
// suspend/resume and the editor hook; the sound is its one ResonanceEngine's.
#pragma once

#include <memory>

#include "audioeffectx.h"
#include "parameter_controller.h"
#include "relaxed.h"
#include "resonance_engine.h"
#include "resonance_parameter.h"
#include "resonance_program.h"

class ResonanceEffect : public AudioEffectX, public ParameterController {
 public:
  explicit ResonanceEffect(audioMasterCallback audioMaster);

  // Either thread: the host's automation, the editor, a program change, suspend and resume.
  void setParameter(VstInt32 index, float value) override;
  // Either thread.
  float getParameter(VstInt32 index) override;

  // The editor's way in: getParameter, and setParameterAutomated for a gesture.
  float parameterValue(std::int32_t index) override { return getParameter(index); }
  void changeParameter(std::int32_t index, float value) override { setParameterAutomated(index, value); }

  // Audio thread. Both may run in place (inputs and outputs the same arrays).
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

  // Host's user-interface thread.
  void setProgram(VstInt32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  // The dispatcher's thread. The engine takes the new rate from its next sample.
  void setSampleRate(float newSampleRate) override;
  // The dispatcher's thread. Suspend forces bypass on and resets the engine; resume gives the
  // bypass it found back.
  void suspend() override;
  void resume() override;

 private:
  std::unique_ptr<ResonanceProgram[]> programs;

  // The values of parameters 0..6 as last set, 0..1 (not clamped); bypass is the engine's. Written
  // by setParameter on any thread.
  Relaxed<float> values[kNumProgramValues];
  // The bypass state that suspend saved and resume gives back; the dispatcher's thread.
  Relaxed<VstInt32> savedBypass{0};

  ResonanceEngine engine;
};
