/*
 * Unpacks the host's generic arguments, whose meaning changes with the opcode, into typed ones for
 * the virtual operations, and folds their answers into one integer. Text operations are reached
 * with a non-null ptr; a null one is answered 0 here. Key and knob requests go to the editor if
 * there is one, and opcodes below effProcessEvents go on to the base dispatcher.
 */
#include "audioeffectx.h"

#include <cstdint>

#include "aeffeditor.h"
#include "truncation.h"

namespace {

// The modifier keys of effEditKeyDown and effEditKeyUp: a set of bits that the host passes as a float. A value
// outside 0..255 (a NaN, an infinity, a negative or a larger number) carries no modifier; a fraction is cut off.
unsigned char modifierKeys(float opt) {
  const std::int32_t bits = truncateTowardZero(opt);
  // The range test comes before the narrowing cast, which would otherwise wrap: 257 would turn
  // into modifier 1. With it, 3.9 gives 3 and 256 gives 0.
  return bits >= 0 && bits <= 255 ? static_cast<unsigned char>(bits) : 0;
}

}  // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effProcessEvents:
      return 0;
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
      return text && string2parameter(index, text) ? 1 : 0;
    case effGetNumProgramCategories:
      return getNumCategories();
    case effGetProgramNameIndexed:
      // The category travels in value and the program in index, so the two swap places in the
      // call.
      return text && getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
    case effCopyProgram:
      return copyProgram(index) ? 1 : 0;
    case effConnectInput:
    case effConnectOutput:
      return 1;
    case effGetPlugCategory:
      return getPlugCategory();
    case effSetBlockSizeAndSampleRate:
      // The block size is set first, so an override of setSampleRate already finds the new one.
      setBlockSize(static_cast<VstInt32>(value));
      setSampleRate(opt);
      return 1;
    case effSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
      return text && getEffectName(text) ? 1 : 0;
    case effGetErrorText:
      return text && getErrorText(text) ? 1 : 0;
    case effGetVendorString:
      return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
      return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effCanDo:
      return text ? canDo(text) : 0;
    case effGetTailSize:
      return getGetTailSize();
    case effKeysRequired:
      return keysRequired() ? 0 : 1;  // 1 says the editor needs no keys
    case effGetVstVersion:
      return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
      if (!editor) return 0;
      // The key is a local copy: what a handler changes in it does not reach the host. Only the
      // low byte of value is kept.
      VstKeyCode key{index, static_cast<unsigned char>(value), modifierKeys(opt)};
      return opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
    }
    case effSetEditKnobMode:
      return editor ? editor->setKnobMode(static_cast<VstInt32>(value)) : 0;
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    case effGetCurrentMidiProgram:
      return getCurrentMidiProgram(index, ptr);
    default:
      // Later opcodes without a case are answered 0 and never reach the base.
      return opcode < effProcessEvents ? AudioEffect::dispatcher(opcode, index, value, ptr, opt) : 0;
  }
}
