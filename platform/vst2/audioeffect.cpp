/*
 * Connects the plain C record that a VST 2 host calls to the C++ effect object that contains it.
 * The constructor fills the record with free functions and a pointer back to the object; the
 * host's calls enter through those functions, recover the object and continue in its methods.
 * Opcodes pass through one dispatcher, which turns the untyped arguments into calls on the effect
 * or its editor. The closing opcode destroys effect, editor and record together, so it must come
 * last.
 */
#include "audioeffect.h"

#include "aeffeditor.h"

namespace {

// The constructor stores an AudioEffect pointer in object, so this cast gives back exactly that
// pointer, even when the effect is a derived class.
AudioEffect* effectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// The record's function pointers. The host calls them on the threads that the operations name.
VstIntPtr VSTCALLBACK dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
  AudioEffect* effect = effectOf(e);
  if (!effect) return 0;
  if (opcode == effClose) {
    // An exception from closing is swallowed here so that the delete below still runs.
    try {
      effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
    }
    delete effect;  // the record dies with the effect: no call may follow
    return 1;
  }
  // No exception may unwind into the host, which is not built to pass ours (on 32-bit Windows it cannot): an
  // operation that fails, such as opening the editor without memory for it, answers 0.
  try {
    return effect->dispatcher(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0;
  }
}

void VSTCALLBACK processEffect(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (AudioEffect* effect = effectOf(e)) effect->process(inputs, outputs, sampleFrames);
}

void VSTCALLBACK processReplacingEffect(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (AudioEffect* effect = effectOf(e)) effect->processReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK setParameterEffect(AEffect* e, VstInt32 index, float value) {
  if (AudioEffect* effect = effectOf(e)) effect->setParameter(index, value);
}

float VSTCALLBACK getParameterEffect(AEffect* e, VstInt32 index) {
  AudioEffect* effect = effectOf(e);
  return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

// cEffect() zeroes the record first, so fields not assigned below, such as initialDelay, reach the
// host as 0.
AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams), cEffect() {
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  cEffect.process = processEffect;
  cEffect.setParameter = setParameterEffect;
  cEffect.getParameter = getParameterEffect;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = 0;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.user = nullptr;
  cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEffect;
  cEffect.processDoubleReplacing = nullptr;
}

// The effect owns its editor, which must come from new. Derived parts of the effect are already
// gone here, so the editor's destructor must not use them.
AudioEffect::~AudioEffect() { delete editor; }

// Changes one bit and keeps the rest: with flags 17, clearing effFlagsCanReplacing (16) leaves
// effFlagsHasEditor (1).
void AudioEffect::setFlag(VstInt32 flag, bool state) {
  if (state)
    cEffect.flags |= flag;
  else
    cEffect.flags &= ~flag;
}

void AudioEffect::canProcessReplacing(bool state) { setFlag(effFlagsCanReplacing, state); }
void AudioEffect::canMono(bool state) { setFlag(effFlagsCanMono, state); }

// Runs inside the editor's base constructor, so it may only store the pointer: the derived editor
// does not exist yet.
void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setProgramName(char* /*name*/) {}
void AudioEffect::getProgramName(char* name) { name[0] = 0; }
void AudioEffect::setParameter(VstInt32 /*index*/, float /*value*/) {}
float AudioEffect::getParameter(VstInt32 /*index*/) { return 0.0f; }
void AudioEffect::getParameterLabel(VstInt32 /*index*/, char* /*label*/) {}
void AudioEffect::getParameterDisplay(VstInt32 /*index*/, char* /*text*/) {}
void AudioEffect::getParameterName(VstInt32 /*index*/, char* /*text*/) {}
VstInt32 AudioEffect::getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
VstInt32 AudioEffect::setChunk(void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }
void AudioEffect::process(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}
void AudioEffect::processReplacing(float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}

// The value is stored before the host is told, so a host that reads the parameter back during the
// callback gets the new one. Changes that the host makes itself go straight to setParameter and
// are not echoed.
void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  if (audioMaster) audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      return 0;
    case effSetProgram:
      // The range is checked at pointer width, before narrowing: on 64-bit platforms 4294967296 is
      // rejected instead of becoming program 0.
      if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text) getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text) getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text) getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text) getParameterName(index, text);
      return 0;
    case effGetVu:
      // A level of 1.0 becomes 32767; 0.5 gives 16383.5 before the conversion to an integer.
      return truncateTowardZero(getVu() * 32767.0);
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    case effMainsChanged:
      if (value)
        resume();
      else
        suspend();
      return 0;
    case effEditGetRect:
      // The base getRect writes through its argument at once, so a null pointer must stop here.
      return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
      return editor ? editor->open(ptr) : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effIdentify:
      return fourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
      // A nonzero index asks for a single preset, for reading and writing alike.
      return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}
