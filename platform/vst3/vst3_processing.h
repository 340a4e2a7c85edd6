// Our declarations of the VST 3 processing side: the component with its buses and state, the audio processor
// with its setup and its process call, and the sample-accurate parameter changes that arrive with each block.
#pragma once

#include "vst3_base.h"

namespace vst3 {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;

enum MediaTypes : MediaType { kAudio = 0, kEvent = 1 };
enum BusDirections : BusDirection { kInput = 0, kOutput = 1 };
enum BusTypes : BusType { kMain = 0, kAux = 1 };
// The chosen value decides which pointer of the union in AudioBusBuffers is valid.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

// One bit per speaker, so the number of set bits is the number of channels: kStereo is 1 + 2 = 3,
// two channels.
constexpr SpeakerArrangement kSpeakerL = 1u << 0;
constexpr SpeakerArrangement kSpeakerR = 1u << 1;
// Mono has a bit of its own, so an arrangement of kSpeakerL alone has one channel too but does not
// compare equal to kMono.
constexpr SpeakerArrangement kSpeakerM = 1u << 19;
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
constexpr SpeakerArrangement kMono = kSpeakerM;

constexpr uint32 kNoTail = 0;
// The largest uint32 is taken as a marker, so a finite tail has to be reported as a smaller
// number.
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

struct BusInfo {
  enum Flags : uint32 { kDefaultActive = 1 << 0 };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

class IComponent : public IPluginBase {
 public:
  // The callee writes 16 bytes through classId, which as a parameter is a plain pointer.
  virtual tresult VST3_CALL getControllerClassId(TUID classId) = 0;
  virtual tresult VST3_CALL setIoMode(IoMode mode) = 0;
  virtual int32 VST3_CALL getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult VST3_CALL getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult VST3_CALL activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult VST3_CALL setActive(TBool state) = 0;
  virtual tresult VST3_CALL setState(IBStream* state) = 0;
  virtual tresult VST3_CALL getState(IBStream* state) = 0;
};
constexpr Uid kIComponentIid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

// The changes of one parameter within one block, as points whose offsets count samples from the
// start of the block.
class IParamValueQueue : public FUnknown {
 public:
  virtual ParamID VST3_CALL getParameterId() = 0;
  virtual int32 VST3_CALL getPointCount() = 0;
  virtual tresult VST3_CALL getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};
constexpr Uid kIParamValueQueueIid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

class IParameterChanges : public FUnknown {
 public:
  virtual int32 VST3_CALL getParameterCount() = 0;
  // Here index runs from 0 to getParameterCount() - 1 and is no ParamID; the queue's
  // getParameterId tells which parameter it belongs to.
  virtual IParamValueQueue* VST3_CALL getParameterData(int32 index) = 0;
  virtual IParamValueQueue* VST3_CALL addParameterData(const ParamID& id, int32& index) = 0;
};
constexpr Uid kIParameterChangesIid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

// Declared only as what the process data points to; the effect reads neither.
class IEventList;
struct ProcessContext;

// One bus. Samples are addressed as channelBuffers32[channel][sample], or through channelBuffers64
// for 64-bit samples; both share the same storage, and nothing in this record says which applies.
// That comes from symbolicSampleSize in ProcessData.
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};

// numInputs and numOutputs count buses, that is the entries of inputs and outputs, not channels;
// each bus has its own numChannels. The order and types of the fields are fixed by the binary
// interface.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // May be 0 when a host calls just to deliver parameter changes, so the audio buffers must not be
  // relied on then.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
 public:
  // Each array has one arrangement per bus, numIns and numOuts long.
  virtual tresult VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                               int32 numOuts) = 0;
  virtual tresult VST3_CALL getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arrangement) = 0;
  virtual tresult VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 VST3_CALL getLatencySamples() = 0;
  // Comes before processing starts; maxSamplesPerBlock is the upper limit for numSamples in later
  // process calls, so buffers can be sized here.
  virtual tresult VST3_CALL setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult VST3_CALL setProcessing(TBool state) = 0;
  virtual tresult VST3_CALL process(ProcessData& data) = 0;
  virtual uint32 VST3_CALL getTailSamples() = 0;
};
constexpr Uid kIAudioProcessorIid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

static_assert(sizeof(BusInfo) == 276, "BusInfo as hosts lay it out");
// With uint64 aligned to 8 bytes, silenceFlags starts at 8 and the union at 16. An 8-byte pointer
// ends at 24; a 4-byte one ends at 20 and is padded to 24.
static_assert(sizeof(AudioBusBuffers) == (sizeof(void*) == 8 ? 24 : 24), "AudioBusBuffers as hosts lay it out");
static_assert(sizeof(ProcessSetup) == 24, "ProcessSetup as hosts lay it out");
// Five int32 take 20 bytes. With 8-byte pointers, 4 bytes of padding and seven pointers give 24 +
// 56 = 80; with 4-byte pointers it is 20 + 28 = 48.
static_assert(sizeof(ProcessData) == (sizeof(void*) == 8 ? 80 : 48), "ProcessData as hosts lay it out");

}  // namespace vst3
