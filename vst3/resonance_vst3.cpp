// The VST 3 object: the core behind the component, processor and controller interfaces. Texts and parameter
// facts are vst3_parameters.h's, the saved bytes effect_state.h's, the tail tail_rule.h's.
#include "resonance_vst3.h"

#include <cmath>
#include <cstring>
#include <new>

#include "effect_state.h"
#include "resonance_view.h"
#include "sample_rates.h"
#include "tail_rule.h"
#include "text16.h"
#include "vst3_editor_view.h"
#include "vst3_parameters.h"

namespace {

// Reads the whole stream, up to `size` bytes; the count read.
vst3::int32 readUpTo(vst3::IBStream* stream, unsigned char* bytes, vst3::int32 size) {
  // A stream may hand over fewer bytes than asked, so the loop goes on from where the last read
  // ended: with 10 wanted and 4 got, the next call asks for 6 at bytes + 4.
  vst3::int32 total = 0;
  while (total < size) {
    vst3::int32 got = 0;
    // The test on got ends the loop at a stream that reports success at its end with nothing read;
    // without it the loop would never finish.
    if (stream->read(bytes + total, size - total, &got) != vst3::kResultOk || got <= 0) break;
    total += got;
  }
  return total;
}

// Reads a state stream whole; false when it is not exactly a state (one byte more is read to see an oversized one).
bool readStream(vst3::IBStream* stream, EffectState& state) {
  if (stream == nullptr) return false;
  unsigned char bytes[kEffectStateSize + 1];
  const vst3::int32 got = readUpTo(stream, bytes, static_cast<vst3::int32>(sizeof bytes));
  return readEffectState(bytes, static_cast<std::size_t>(got), state);
}

}  // namespace

// The view is the last member declared, so the core is already built when the view is given this
// object. The observer is set after that, once there is a view to hand changes to.
ResonanceVst3::ResonanceVst3() : view(new ResonanceView(*this)) { core.setObserver(this); }

ResonanceVst3::~ResonanceVst3() {
  // The observer goes first: a change reported by the core while the view is being destroyed would
  // otherwise reach it through parameterChanged. The core is a member and is still there for the
  // view's own destructor.
  core.setObserver(nullptr);
  view.reset();
  if (componentHandler) componentHandler->release();
}

vst3::tresult VST3_CALL ResonanceVst3::queryInterface(const vst3::TUID iid, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  void* found = nullptr;
  // Several bases here lead back to FUnknown, so the cast has to name one of them. Taking
  // IComponent each time gives the same address for every request for FUnknown, which is how a
  // host tells whether two interfaces belong to one object.
  if (vst3::kFUnknownIid.is(iid) || vst3::kIPluginBaseIid.is(iid) || vst3::kIComponentIid.is(iid))
    found = static_cast<vst3::IComponent*>(this);
  else if (vst3::kIAudioProcessorIid.is(iid))
    found = static_cast<vst3::IAudioProcessor*>(this);
  else if (vst3::kIEditControllerIid.is(iid))
    found = static_cast<vst3::IEditController*>(this);
  *object = found;
  // The null has already been stored in *object, so a caller that ignores the result holds no
  // stale pointer. The reference is added only for an interface that was found.
  if (found == nullptr) return vst3::kNoInterface;
  addRef();
  return vst3::kResultOk;
}

vst3::uint32 VST3_CALL ResonanceVst3::addRef() { return ++references; }

vst3::uint32 VST3_CALL ResonanceVst3::release() {
  // The new count is kept in a local: the decrement and the test must see the same value when two
  // threads release at once, and the member is gone after the delete.
  const vst3::uint32 left = --references;
  if (left == 0) delete this;
  return left;
}

vst3::tresult VST3_CALL ResonanceVst3::initialize(vst3::FUnknown* /*context*/) { return vst3::kResultOk; }

vst3::tresult VST3_CALL ResonanceVst3::terminate() {
  // Gives back the reference on the host's handler now rather than at destruction, and leaves null
  // behind so the destructor does not release it twice.
  setComponentHandler(nullptr);
  return vst3::kResultOk;
}

// The controller is this object itself: there is no class of its own to name.
vst3::tresult VST3_CALL ResonanceVst3::getControllerClassId(vst3::TUID /*classId*/) { return vst3::kResultFalse; }

vst3::tresult VST3_CALL ResonanceVst3::setIoMode(vst3::IoMode /*mode*/) { return vst3::kResultOk; }

vst3::int32 VST3_CALL ResonanceVst3::getBusCount(vst3::MediaType type, vst3::BusDirection /*dir*/) {
  // One audio bus each way and no event buses; the direction makes no difference to the count.
  return type == vst3::kAudio ? 1 : 0;
}

vst3::tresult VST3_CALL ResonanceVst3::getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                                  vst3::BusInfo& bus) {
  if (type != vst3::kAudio || index != 0 || (dir != vst3::kInput && dir != vst3::kOutput)) return vst3::kInvalidArgument;
  std::memset(&bus, 0, sizeof bus);
  bus.mediaType = vst3::kAudio;
  bus.direction = dir;
  // The input follows what setBusArrangements last accepted: after a mono input it reports 1
  // channel while the output stays at 2.
  bus.channelCount = dir == vst3::kInput && inputArrangement == vst3::kMono ? 1 : 2;
  copyText16(dir == vst3::kInput ? "Input" : "Output", bus.name, 128);
  bus.busType = vst3::kMain;
  bus.flags = vst3::BusInfo::kDefaultActive;
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::getRoutingInfo(vst3::RoutingInfo& /*inInfo*/, vst3::RoutingInfo& /*outInfo*/) {
  return vst3::kNotImplemented;
}

vst3::tresult VST3_CALL ResonanceVst3::activateBus(vst3::MediaType type, vst3::BusDirection /*dir*/, vst3::int32 index,
                                                   vst3::TBool /*state*/) {
  // The requested state is not kept: process looks at the buffers it is given in each block
  // instead.
  return type == vst3::kAudio && index == 0 ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult VST3_CALL ResonanceVst3::setActive(vst3::TBool state) {
  if (state)
    core.resume();
  else
    core.suspend();
  return vst3::kResultOk;
}

vst3::tresult ResonanceVst3::setComponentStream(vst3::IBStream* stream) {
  // The stream is decoded into a local state first, so the core is touched only once the whole of
  // it has been accepted.
  EffectState state;
  if (!readStream(stream, state)) return vst3::kResultFalse;
  applyEffectState(core, state);
  return vst3::kResultOk;
}

vst3::tresult ResonanceVst3::getComponentStream(vst3::IBStream* stream) {
  if (stream == nullptr) return vst3::kInvalidArgument;
  unsigned char bytes[kEffectStateSize];
  writeEffectState(captureEffectState(core), bytes);
  vst3::int32 written = 0;
  // A short write counts as a failure even when the stream reports success, because readStream
  // would refuse a cut state later.
  if (stream->write(bytes, static_cast<vst3::int32>(sizeof bytes), &written) != vst3::kResultOk ||
      written != static_cast<vst3::int32>(sizeof bytes))
    return vst3::kResultFalse;
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                          vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) {
  if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr) return vst3::kResultFalse;
  if (outputs[0] != vst3::kStereo || (inputs[0] != vst3::kStereo && inputs[0] != vst3::kMono)) return vst3::kResultFalse;
  // Reached only for stereo to stereo or mono to stereo; a refused proposal leaves the earlier
  // arrangement standing.
  inputArrangement = inputs[0];
  return vst3::kResultTrue;
}

vst3::tresult VST3_CALL ResonanceVst3::getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                                         vst3::SpeakerArrangement& arrangement) {
  if (index != 0 || (dir != vst3::kInput && dir != vst3::kOutput)) return vst3::kInvalidArgument;
  arrangement = dir == vst3::kInput ? inputArrangement : vst3::kStereo;
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::canProcessSampleSize(vst3::int32 symbolicSampleSize) {
  return symbolicSampleSize == vst3::kSample32 ? vst3::kResultTrue : vst3::kResultFalse;
}

vst3::uint32 VST3_CALL ResonanceVst3::getLatencySamples() { return 0; }

vst3::tresult VST3_CALL ResonanceVst3::setupProcessing(vst3::ProcessSetup& setup) {
  // The rate is checked as the host's double, before it is narrowed to the core's float.
  if (setup.symbolicSampleSize != vst3::kSample32 || !isRunnableSampleRate(setup.sampleRate)) return vst3::kResultFalse;
  core.setSampleRate(static_cast<float>(setup.sampleRate));
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::setProcessing(vst3::TBool /*state*/) { return vst3::kResultOk; }

// Worked out from the core's settings at each call, so the answer can change along with the
// parameters.
vst3::uint32 VST3_CALL ResonanceVst3::getTailSamples() { return automaticTailFrames(core.engineSettings()); }

void ResonanceVst3::applyPoint(vst3::ParamID id, double value, vst3::int32 offset,
                               vst3::IParameterChanges* outputChanges) {
  // NaN is dropped here so that neither coreValue nor programForValue has to turn it into a value
  // or a program number.
  if (std::isnan(value)) return;
  if (id < static_cast<vst3::ParamID>(kNumNamedParams)) {
    core.setParameter(static_cast<std::int32_t>(id), coreValue(id, value));
    return;
  }
  if (id != kProgramParameterId) return;
  core.setProgram(programForValue(value));
  // The host learns the program's values as changes the processor made, at the program's own sample.
  if (outputChanges == nullptr) return;
  // The values are read back after setProgram, so they are the new program's. The same k serves as
  // the host's parameter ID and the core's index.
  for (std::int32_t k = 0; k < kNumProgramValues; ++k) {
    vst3::int32 queueIndex = 0, pointIndex = 0;
    const vst3::ParamID parameter = static_cast<vst3::ParamID>(k);
    vst3::IParamValueQueue* queue = outputChanges->addParameterData(parameter, queueIndex);
    // The host may give no queue for a parameter; that one is passed over and the rest are still
    // reported.
    if (queue) queue->addPoint(offset, core.getParameter(k), pointIndex);
  }
}

vst3::tresult VST3_CALL ResonanceVst3::process(vst3::ProcessData& data) {
  // The block is handled in three steps: a cursor is set on each usable parameter queue, the
  // buffers are sorted out, then points and audio alternate, each slice running up to the next
  // point due.
  if (data.symbolicSampleSize != vst3::kSample32) return vst3::kResultFalse;
  const vst3::int32 frames = data.numSamples > 0 ? data.numSamples : 0;

  // Each queue's points in order; a point out of order, or beyond the block, lands where the last one did or at
  // the block's end.
  struct Cursor {
    vst3::IParamValueQueue* queue;
    vst3::ParamID id;
    vst3::int32 count;
    // Index of the point now held in offset and value; next equal to count means the queue is used
    // up.
    vst3::int32 next;
    // Starts at 0 and never goes back, which keeps the slices moving forward.
    vst3::int32 offset;
    double value;
  };
  // A fixed array keeps the cursors on the stack, since this thread must not allocate; the
  // gathering loop stops when it is full.
  constexpr int kMostQueues = 32;
  Cursor cursors[kMostQueues];
  int queues = 0;
  const auto load = [frames](Cursor& c) {
    vst3::int32 offset = 0;
    double value = 0.0;
    if (c.queue->getPoint(c.next, offset, value) != vst3::kResultOk) {
      // A point that cannot be read ends its queue, so the points after it are left out too.
      c.next = c.count;
      return;
    }
    // In a block of 64 frames, points at 10, 5 and 100 land at 10, 10 and 64: the second is held
    // at the first one's offset, the third at the block's end.
    const vst3::int32 clamped = offset < 0 ? 0 : (offset > frames ? frames : offset);
    c.offset = clamped > c.offset ? clamped : c.offset;
    c.value = value;
  };
  if (vst3::IParameterChanges* changes = data.inputParameterChanges) {
    const vst3::int32 count = changes->getParameterCount();
    for (vst3::int32 q = 0; q < count && queues < kMostQueues; ++q) {
      vst3::IParamValueQueue* queue = changes->getParameterData(q);
      if (queue == nullptr) continue;
      Cursor c{queue, queue->getParameterId(), queue->getPointCount(), 0, 0, 0.0};
      if (c.count <= 0 || !isVst3Parameter(c.id)) continue;
      load(c);
      // The first point may have failed to load, which sets next to count; such a queue gets no
      // cursor.
      if (c.next < c.count) cursors[queues++] = c;
    }
  }

  float* outputs[2] = {nullptr, nullptr};
  if (data.numOutputs > 0 && data.outputs != nullptr && data.outputs[0].numChannels >= 2 &&
      data.outputs[0].channelBuffers32 != nullptr) {
    outputs[0] = data.outputs[0].channelBuffers32[0];
    outputs[1] = data.outputs[0].channelBuffers32[1];
    // A set flag would tell the host that the channel is silent, so the flags are cleared for the
    // audio written here.
    data.outputs[0].silenceFlags = 0;
  }
  const float* inputs[2] = {nullptr, nullptr};
  if (data.numInputs > 0 && data.inputs != nullptr && data.inputs[0].numChannels >= 1 &&
      data.inputs[0].channelBuffers32 != nullptr) {
    inputs[0] = data.inputs[0].channelBuffers32[0];
    // A single channel is given to both entries, and the equal pointers are what marks the input
    // as mono below. A two-channel bus whose channels share one buffer is treated the same way.
    inputs[1] = data.inputs[0].numChannels >= 2 ? data.inputs[0].channelBuffers32[1] : inputs[0];
  }
  // Without two outputs or any frames nothing is rendered, but the parameter points are still
  // applied.
  const bool haveAudio = outputs[0] != nullptr && outputs[1] != nullptr && frames > 0;
  const bool monoInput = inputs[0] != nullptr && inputs[0] == inputs[1];

  // Frames `start` to `start + count`. A stereo input goes straight through. A mono input feeds both of the core's
  // inputs: as it is, or, when the host gave it as one of the outputs (in place), copied into the other output
  // first so the core works in place on both channels; no input at all is silence, in place on the outputs.
  const auto render = [&](vst3::int32 start, vst3::int32 count) {
    const auto bytes = sizeof(float) * static_cast<std::size_t>(count);
    if (inputs[0] != nullptr && !monoInput) {
      core.processSlice(inputs, outputs, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count));
      return;
    }
    if (monoInput && inputs[0] != outputs[0] && inputs[0] != outputs[1]) {
      core.processSlice(inputs, outputs, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count));
      return;
    }
    if (monoInput) {
      // If the input is the right output's buffer, the left one receives the copy, and the other
      // way round; either way both outputs then hold the input for this slice.
      float* other = inputs[0] == outputs[0] ? outputs[1] : outputs[0];
      std::memmove(other + start, inputs[0] + start, bytes);
    } else {
      std::memset(outputs[0] + start, 0, bytes);
      std::memset(outputs[1] + start, 0, bytes);
    }
    const float* inPlace[2] = {outputs[0], outputs[1]};
    core.processSlice(inPlace, outputs, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count));
  };

  vst3::int32 at = 0;
  for (;;) {
    // The slice reaches to the block's end unless a cursor below has an earlier point.
    vst3::int32 next = haveAudio ? frames : 0;
    for (int q = 0; q < queues; ++q) {
      Cursor& c = cursors[q];
      // Takes every point due by now, so of several at one sample in a queue the last one stands.
      // With no audio there are no samples to wait for and all points are taken at once.
      while (c.next < c.count && (c.offset <= at || !haveAudio)) {
        applyPoint(c.id, c.value, c.offset, data.outputParameterChanges);
        if (++c.next < c.count) load(c);
      }
      // What is left in the queue lies after `at`, so next is greater than `at` and each slice has
      // at least one frame.
      if (c.next < c.count && c.offset < next) next = c.offset;
    }
    // Tested after the points are applied, so those placed at the block's end still take effect
    // before the method returns.
    if (!haveAudio || at >= frames) break;
    render(at, next - at);
    at = next;
  }
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::setComponentState(vst3::IBStream* stream) {
  // The component's setState has already applied the same stream to this same object: the controller only checks
  // it, and takes it only if the core holds something else (a host that hands the controller alone a state).
  EffectState state;
  if (!readStream(stream, state)) return vst3::kResultFalse;
  // The two states are compared in their saved form, so only what the stream can carry decides
  // whether they differ.
  unsigned char given[kEffectStateSize], held[kEffectStateSize];
  writeEffectState(state, given);
  writeEffectState(captureEffectState(core), held);
  if (std::memcmp(given, held, sizeof given) != 0) applyEffectState(core, state);
  return vst3::kResultOk;
}

// The controller keeps nothing of its own: everything is in the component's state.
vst3::tresult ResonanceVst3::setControllerStream(vst3::IBStream* /*state*/) { return vst3::kResultOk; }
vst3::tresult ResonanceVst3::getControllerStream(vst3::IBStream* /*state*/) { return vst3::kResultOk; }

vst3::int32 VST3_CALL ResonanceVst3::getParameterCount() { return kNumVst3Parameters; }

vst3::tresult VST3_CALL ResonanceVst3::getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) {
  return vst3ParameterInfo(paramIndex, info) ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult VST3_CALL ResonanceVst3::getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                             vst3::String128 string) {
  if (!isVst3Parameter(id) || string == nullptr) return vst3::kInvalidArgument;
  // The 128 units are the whole String128: at most 127 characters and the closing zero.
  copyText16(vst3ParameterText(core, id, valueNormalized).c_str(), string, 128);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                             vst3::ParamValue& valueNormalized) {
  if (!isVst3Parameter(id) || string == nullptr) return vst3::kInvalidArgument;
  double value = 0.0;
  if (!vst3ParameterValue(core, id, asciiText(string, 128), value)) return vst3::kResultFalse;
  // Written only once the text has been understood, so the host's variable is untouched on
  // failure.
  valueNormalized = value;
  return vst3::kResultOk;
}

// Plain and normalized values are the same numbers for every parameter here, so both conversions
// return what they are given.
vst3::ParamValue VST3_CALL ResonanceVst3::normalizedParamToPlain(vst3::ParamID /*id*/, vst3::ParamValue valueNormalized) {
  return valueNormalized;
}

vst3::ParamValue VST3_CALL ResonanceVst3::plainParamToNormalized(vst3::ParamID /*id*/, vst3::ParamValue plainValue) {
  return plainValue;
}

vst3::ParamValue VST3_CALL ResonanceVst3::getParamNormalized(vst3::ParamID id) {
  if (id == kProgramParameterId) return valueForProgram(core.program());
  if (id < static_cast<vst3::ParamID>(kNumNamedParams)) return core.getParameter(static_cast<std::int32_t>(id));
  // An ID that is neither the program list nor a named parameter reads as 0.
  return 0.0;
}

vst3::tresult VST3_CALL ResonanceVst3::setParamNormalized(vst3::ParamID id, vst3::ParamValue value) {
  if (!isVst3Parameter(id)) return vst3::kInvalidArgument;
  if (std::isnan(value)) return vst3::kResultFalse;
  if (id == kProgramParameterId) {
    core.setProgram(programForValue(value));
  } else if (coreValue(id, value) != core.getParameter(static_cast<std::int32_t>(id))) {
    // Reached only when the value differs from the one held. A change from the editor is already
    // in the core when the host sends it back, so the echo stops here.
    core.setParameter(static_cast<std::int32_t>(id), coreValue(id, value));
  }
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ResonanceVst3::setComponentHandler(vst3::IComponentHandler* handler) {
  // The new handler is counted before the old one is released: if both are the same object,
  // releasing first could destroy it.
  if (handler) handler->addRef();
  if (componentHandler) componentHandler->release();
  componentHandler = handler;
  return vst3::kResultOk;
}

vst3::IPlugView* VST3_CALL ResonanceVst3::createView(vst3::FIDString name) {
  if (name == nullptr || std::strcmp(name, vst3::kEditorViewName) != 0) return nullptr;
  // The view takes its own reference to this object and returns it in its destructor, so the
  // object outlives the view whatever the host lets go of first. A failed allocation comes back as
  // null, not as an exception crossing into the host.
  return new (std::nothrow) Vst3EditorView(*this);
}

void ResonanceVst3::changeParameter(std::int32_t index, float value) {
  if (!isNamedParameter(index)) return;
  // The core takes the value before the host hears of it, so the sound and the editor follow even
  // with no handler set.
  core.setParameter(index, value);
  if (componentHandler) componentHandler->performEdit(static_cast<vst3::ParamID>(index), value);
}

void ResonanceVst3::beginGesture(std::int32_t index) {
  // Gestures exist for the host alone, so without a handler they are dropped and the core is not
  // involved.
  if (componentHandler && isNamedParameter(index)) componentHandler->beginEdit(static_cast<vst3::ParamID>(index));
}

void ResonanceVst3::endGesture(std::int32_t index) {
  if (componentHandler && isNamedParameter(index)) componentHandler->endEdit(static_cast<vst3::ParamID>(index));
}

void ResonanceVst3::parameterChanged(std::int32_t index, float /*value*/) {
  // Only the index is passed on; the current value can be read from the core through
  // parameterValue.
  if (view) view->setParameter(index);
}
