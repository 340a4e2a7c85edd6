// ResonanceEffect: the effect core as a VST 2 effect. It is the class the host meets: the record, the
// dispatcher's answers, the parameter names, units and display texts and the editor hook; the store, the
// programs, the lifecycle and the sound are its one ResonanceCore's.
#pragma once

#include "audioeffectx.h"
#include "parameter_controller.h"
#include "parameter_observer.h"
#include "resonance_core.h"

class ResonanceEffect : public AudioEffectX, public ParameterController, private ParameterObserver {
 public:
  explicit ResonanceEffect(audioMasterCallback audioMaster);
  // The editor goes first, while the effect it speaks to is whole.
  ~ResonanceEffect() override;

  // Either thread: the host's automation, the editor, a program change.
  void setParameter(VstInt32 index, float value) override { core.setParameter(index, value); }
  // Either thread.
  float getParameter(VstInt32 index) override { return core.getParameter(index); }

  // The editor's way in: getParameter, and setParameterAutomated for a gesture. The lamp is lit while the strings
  // are silent, for the host's Bypass or because the effect is suspended.
  float parameterValue(std::int32_t index) override { return getParameter(index); }
  void changeParameter(std::int32_t index, float value) override { setParameterAutomated(index, value); }
  float lampValue() override { return core.lampValue(); }

  // Audio thread. Both may run in place (inputs and outputs the same arrays).
  void process(float** inputs, float** outputs, VstInt32 sampleFrames) override {
    core.process(inputs, outputs, sampleFrames);
  }
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override {
    core.processReplacing(inputs, outputs, sampleFrames);
  }

  // Host's user-interface thread. A program change moves five values at once without an automation notice, so
  // the host is asked to read them again: a generic view would otherwise keep the old ones.
  void setProgram(VstInt32 program) override {
    core.setProgram(program);
    updateDisplay();
  }
  VstInt32 getProgram() override { return core.program(); }
  void setProgramName(char* name) override { core.setProgramName(name); }
  // The host's buffer holds kVstMaxProgNameLen bytes: the name is given in as many characters as fit, though
  // the core keeps up to 31.
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  // The dispatcher's thread. The engine takes the new rate from its next sample.
  void setSampleRate(float newSampleRate) override;
  // The dispatcher's thread: the core's lifecycle (effMainsChanged 0 and non-zero).
  void suspend() override { core.suspend(); }
  void resume() override { core.resume(); }
  // Host's user-interface thread. 'PreS' 'AeCs' (the float the factor of the host's screen) hands the editor the
  // host's scale factor and answers 1; every other call answers 0.
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

 private:
  // Every change the core takes reaches the editor, on the thread that made it.
  void parameterChanged(std::int32_t index, float value) override;

  ResonanceCore core;
};
