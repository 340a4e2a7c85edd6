// The effect base class: owns the AEffect record handed to the host, forwards the record's
// function pointers to virtual operations, and turns dispatcher opcodes into virtual calls.
#pragma once

#include "aeffect.h"
#include "truncation.h"

class AEffEditor;

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  // Deletes the editor, if there is one.
  virtual ~AudioEffect();

  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  // Turns one host request into a virtual call. Called on whichever thread the host uses for it.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  // Lifecycle, programs and parameters: host's user-interface or automation thread.
  virtual void open() {}
  virtual void close() {}
  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgramName(char* name);
  virtual void getProgramName(char* name);
  virtual void setParameter(VstInt32 index, float value);
  virtual float getParameter(VstInt32 index);
  virtual void setParameterAutomated(VstInt32 index, float value);
  virtual void getParameterLabel(VstInt32 index, char* label);
  virtual void getParameterDisplay(VstInt32 index, char* text);
  virtual void getParameterName(VstInt32 index, char* text);
  virtual float getVu() { return 0.0f; }
  virtual VstInt32 getChunk(void** data, bool isPreset);
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset);
  virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }
  virtual void setBlockSize(VstInt32 /*newBlockSize*/) {}
  virtual void suspend() {}
  virtual void resume() {}

  // Audio thread.
  virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames);

  // Set-up, called from the effect's constructor.
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
  void canProcessReplacing(bool state = true);
  void canMono(bool state = true);
  // Called by the AEffEditor constructor; announces the editor to the host through the flags.
  virtual void setEditor(AEffEditor* newEditor);

  AEffect* getAeffect() { return &cEffect; }
  AEffEditor* getEditor() const { return editor; }

  // Text tools for parameter displays: the 8-character number format and its decibel form (number_text.h).
  // Both write at most 12 characters and the terminating zero.
  static void dB2string(float value, char* text);
  static void float2string(float value, char* text);

 protected:
  float sampleRate = 44100.0f;
  AEffEditor* editor = nullptr;
  audioMasterCallback audioMaster;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram = 0;
  AEffect cEffect;

 private:
  void setFlag(VstInt32 flag, bool state);
};
