/*
 * Answers the calls a plug-in makes back into the host. The static callback finds the right
 * context through the record's user pointer or, while an entry point runs, through a thread-local
 * pointer, and hands the call to a switch over the opcodes. Attaching sets that user pointer and
 * sizes the automation record, so notices can be stored only after it. Starting a block refills
 * the one time record that plug-ins get by address.
 */
#include "host_context.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr VstIntPtr kHostVersion = 2400;
constexpr char kVendor[] = "Resonance";
constexpr char kProduct[] = "resonance command-line host";
constexpr double kTempo = 120.0;

// The context of the plug-in whose entry point is running; the entry point may call back before
// its record exists or carries our pointer.
thread_local HostContext* constructing = nullptr;

void copyText(void* ptr, const char* text) {
  // Hosts give at least 64 bytes for these strings.
  std::strncpy(static_cast<char*>(ptr), text, 63);
  // The copy writes 63 bytes, padding short text with zeros, and adds no terminator when the text
  // fills them, so the last byte is set here.
  static_cast<char*>(ptr)[63] = '\0';
}

}  // namespace

HostContext::HostContext(double sampleRate, int blockSize, bool verbose)
    : rate(sampleRate), blockSize(blockSize), verbose(verbose) {
  beginBlock(0.0);
}

// The pointer is per thread, so only calls made on the constructing thread are answered through
// it. The destructor resets it to null, not to an earlier value, so two of these can't nest on one
// thread.
HostContext::Construction::Construction(HostContext& context) { constructing = &context; }
HostContext::Construction::~Construction() { constructing = nullptr; }

void HostContext::attach(AEffect* effect) {
  effect->user = this;
  // A zero or negative parameter count leaves both records empty, and every later index then fails
  // the bounds check.
  const std::size_t count = effect->numParams > 0 ? static_cast<std::size_t>(effect->numParams) : 0;
  automatedValues.assign(count, 0.0f);
  automated.assign(count, 0);
}

void HostContext::beginBlock(double samplePos) {
  VstTimeInfo& t = timeInfo;
  t.samplePos = samplePos;
  t.sampleRate = rate;
  const double seconds = samplePos / rate;
  t.nanoSeconds = seconds * 1e9;
  t.tempo = kTempo;
  t.ppqPos = seconds * kTempo / 60.0;
  // A bar is four quarter notes: at 120 beats per minute, 2.6 seconds is position 5.2, and the bar
  // began at 4.0.
  t.barStartPos = std::floor(t.ppqPos / 4.0) * 4.0;
  t.cycleStartPos = 0.0;
  t.cycleEndPos = 0.0;
  t.timeSigNumerator = 4;
  t.timeSigDenominator = 4;
  t.smpteOffset = 0;
  t.smpteFrameRate = 0;
  t.samplesToNextClock = 0;
  t.flags = kVstTransportPlaying | kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
            kVstTimeSigValid;
  // The transport starts with the first block.
  if (samplePos == 0.0) t.flags |= kVstTransportChanged;
}

bool HostContext::wasAutomated(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < automated.size() && automated[index] != 0;
}

float HostContext::automatedValue(int index) const {
  // The result 0.0 can be a recorded value or stand for no record; wasAutomated tells them apart.
  return wasAutomated(index) ? automatedValues[static_cast<std::size_t>(index)] : 0.0f;
}

VstIntPtr VSTCALLBACK HostContext::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt) {
  HostContext* context = nullptr;
  if (effect != nullptr && effect->user != nullptr) {
    context = static_cast<HostContext*>(effect->user);
  } else {
    context = constructing;
  }
  // Plug-in entry points commonly ask for the version first and give up on 0, so this one question
  // is answered even without a context.
  if (context == nullptr) return opcode == audioMasterVersion ? kHostVersion : 0;
  return context->answer(effect, opcode, index, value, ptr, opt);
}

VstIntPtr HostContext::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
  switch (opcode) {
    case audioMasterVersion:
      return kHostVersion;
    case audioMasterAutomate:
      // Some plug-ins send plain rather than normalised values: what counts is what they answer.
      if (effect != nullptr && index >= 0 && static_cast<std::size_t>(index) < automated.size()) {
        const auto slot = static_cast<std::size_t>(index);
        automatedValues[slot] = effect->getParameter != nullptr ? effect->getParameter(effect, index) : opt;
        automated[slot] = 1;
      }
      return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
    // The host reads every value afresh whenever it shows one, so there is nothing to refresh.
    case audioMasterUpdateDisplay:
      return 1;
    case audioMasterIdle:
      return 0;
    case audioMasterGetTime:
      // The plug-in gets the address of a member, whose contents change with the next beginBlock.
      return reinterpret_cast<VstIntPtr>(&timeInfo);
    case audioMasterGetSampleRate:
      return static_cast<VstIntPtr>(rate);
    case audioMasterGetBlockSize:
      return blockSize;
    case audioMasterGetCurrentProcessLevel:
      return inAudioCallbacks ? kVstProcessLevelOffline : kVstProcessLevelUser;
    case audioMasterGetVendorString:
      if (ptr == nullptr) return 0;
      copyText(ptr, kVendor);
      return 1;
    case audioMasterGetProductString:
      if (ptr == nullptr) return 0;
      copyText(ptr, kProduct);
      return 1;
    case audioMasterCanDo:
      if (verbose && !inAudioCallbacks && ptr != nullptr) {
        std::fprintf(stderr, "resonance: plug-in asks canDo '%.64s': answered no\n", static_cast<const char*>(ptr));
      }
      return 0;
    default:
      logUnknown(opcode, index, value, opt);
      return 0;
  }
}

void HostContext::logUnknown(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt) {
  if (!verbose) return;
  // Opcodes 0 to 254 have a bit each; all others share bit 255. After opcode 300 is logged, opcode
  // -1 stays silent.
  const std::size_t slot = opcode >= 0 && opcode < 255 ? static_cast<std::size_t>(opcode) : 255;
  if (loggedOpcodes.test(slot)) return;
  loggedOpcodes.set(slot);
  std::fprintf(stderr, "resonance: unknown host call %d (index %d, value %lld, opt %g): answered 0\n",
               static_cast<int>(opcode), static_cast<int>(index), static_cast<long long>(value),
               static_cast<double>(opt));
}
