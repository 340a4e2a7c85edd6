/*
 * Plays the host's side of VST 3 for the tests: it loads a module, makes an instance of its first
 * class and drives it through setup, processing and state. Vst3Module owns the library and the
 * factory, and has to outlive each Vst3Instance made from it, whose code lies in that library. An
 * instance is started before it processes and stopped before a new setup. The streams, change
 * lists and handler passed to the plug-in belong to the tests and stay in memory they own, while
 * the plug-in's interfaces are held by reference and released in the destructors.
 */
#include "vst3_test_host.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Shared query of the host's objects: each answers for FUnknown and for one interface of its own.
// The caller passes self already cast to that interface, because a void pointer can no longer be
// adjusted to the right base. No reference is counted for the pointer handed out.
vst3::tresult answer(const vst3::TUID iid, const vst3::Uid& own, void* self, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::kFUnknownIid.is(iid) || own.is(iid)) {
    *object = self;
    return vst3::kResultOk;
  }
  *object = nullptr;
  return vst3::kNoInterface;
}

}  // namespace

vst3::tresult VST3_CALL MemoryStream::queryInterface(const vst3::TUID iid, void** object) {
  return answer(iid, vst3::kIBStreamIid, static_cast<vst3::IBStream*>(this), object);
}

// Copies what is left, up to numBytes and longestRead, and moves on by that much. The end is no
// error: it gives kResultOk with 0 bytes, so a reader has to look at the count.
vst3::tresult VST3_CALL MemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
  if (numBytes < 0) return vst3::kInvalidArgument;
  // A seek may have put the position past the end; limiting it to the size makes the rest 0, where
  // a plain subtraction would wrap round to a huge number.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(numBytes), bytes.size() - std::min(position, bytes.size()));
  n = std::min<std::size_t>(n, static_cast<std::size_t>(longestRead));
  if (n > 0) std::memcpy(buffer, bytes.data() + position, n);
  position += n;
  if (numBytesRead) *numBytesRead = static_cast<vst3::int32>(n);
  return vst3::kResultOk;
}

// Overwrites from the position on and lengthens the stream only as far as needed; after a seek
// past the end, the resize fills the gap with zeros.
vst3::tresult VST3_CALL MemoryStream::write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) {
  if (numBytes < 0) return vst3::kInvalidArgument;
  const auto n = static_cast<std::size_t>(numBytes);
  if (bytes.size() < position + n) bytes.resize(position + n);
  std::memcpy(bytes.data() + position, buffer, n);
  position += n;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

// A mode other than current or end counts from the start. A target before the start is refused and
// leaves the position alone, while one past the end is accepted.
vst3::tresult VST3_CALL MemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) {
  vst3::int64 base = mode == kIBSeekCur ? static_cast<vst3::int64>(position)
                                         : mode == kIBSeekEnd ? static_cast<vst3::int64>(bytes.size()) : 0;
  if (base + pos < 0) return vst3::kInvalidArgument;
  position = static_cast<std::size_t>(base + pos);
  if (result) *result = static_cast<vst3::int64>(position);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL MemoryStream::tell(vst3::int64* pos) {
  if (pos) *pos = static_cast<vst3::int64>(position);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL PointQueue::queryInterface(const vst3::TUID iid, void** object) {
  return answer(iid, vst3::kIParamValueQueueIid, static_cast<vst3::IParamValueQueue*>(this), object);
}

vst3::tresult VST3_CALL PointQueue::getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return vst3::kResultFalse;
  sampleOffset = points[static_cast<std::size_t>(index)].offset;
  value = points[static_cast<std::size_t>(index)].value;
  return vst3::kResultOk;
}

// Appends without sorting, so the caller adds points in the order of their offsets. The index is
// the count before the new point, which is the place it gets.
vst3::tresult VST3_CALL PointQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) {
  index = getPointCount();
  points.push_back({sampleOffset, value});
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL ParameterChanges::queryInterface(const vst3::TUID iid, void** object) {
  return answer(iid, vst3::kIParameterChangesIid, static_cast<vst3::IParameterChanges*>(this), object);
}

vst3::IParamValueQueue* VST3_CALL ParameterChanges::getParameterData(vst3::int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return &queues[static_cast<std::size_t>(index)];
}

// Keeps one queue for each parameter: a known ID gets its existing queue, a new one the next
// place.
vst3::IParamValueQueue* VST3_CALL ParameterChanges::addParameterData(const vst3::ParamID& id, vst3::int32& index) {
  for (std::size_t q = 0; q < queues.size(); ++q) {
    if (queues[q].id == id) {
      index = static_cast<vst3::int32>(q);
      return &queues[q];
    }
  }
  // A full list refuses the new queue, since growing would allocate and move the queues that
  // earlier calls returned pointers to.
  if (queues.size() == queues.capacity()) return nullptr;
  index = static_cast<vst3::int32>(queues.size());
  queues.emplace_back(id);
  return &queues.back();
}

// A change that finds no room for its queue is dropped without a sign. The index holds the queue's
// place first and the point's afterwards.
void ParameterChanges::add(vst3::ParamID id, vst3::int32 offset, double value) {
  vst3::int32 index = 0;
  if (vst3::IParamValueQueue* queue = addParameterData(id, index)) queue->addPoint(offset, value, index);
}

vst3::tresult VST3_CALL RecordingHandler::queryInterface(const vst3::TUID iid, void** object) {
  return answer(iid, vst3::kIComponentHandlerIid, static_cast<vst3::IComponentHandler*>(this), object);
}

vst3::tresult VST3_CALL RecordingHandler::beginEdit(vst3::ParamID id) {
  calls.push_back("begin " + std::to_string(id));
  return vst3::kResultOk;
}

// Recorded as text, such as "perform 4 0.75", with the value to six significant digits.
vst3::tresult VST3_CALL RecordingHandler::performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) {
  char value[32];
  std::snprintf(value, sizeof value, "%g", valueNormalized);
  calls.push_back("perform " + std::to_string(id) + " " + value);
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL RecordingHandler::endEdit(vst3::ParamID id) {
  calls.push_back("end " + std::to_string(id));
  return vst3::kResultOk;
}

vst3::tresult VST3_CALL RecordingHandler::restartComponent(vst3::int32 flags) {
  calls.push_back("restart " + std::to_string(flags));
  return vst3::kResultOk;
}

// Loads the library, runs its entry function and only then asks for the factory, the order the VST
// 3 module rules demand. Each failed step throws.
Vst3Module::Vst3Module(const std::string& path) {
#if defined(_WIN32)
  library = LoadLibraryA(path.c_str());
  if (!library) throw std::runtime_error("cannot load " + path);
  using Init = bool(VST3_CALL*)();
  auto init = reinterpret_cast<Init>(symbol("InitDll"));
  if (!init || !init()) throw std::runtime_error("InitDll failed in " + path);
#else
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test; RTLD_LOCAL
  // keeps the module's symbols from serving libraries loaded later.
  library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
  using Entry = bool (*)(void*);
  auto entry = reinterpret_cast<Entry>(symbol("ModuleEntry"));
  if (!entry || !entry(library)) throw std::runtime_error("ModuleEntry failed in " + path);
#endif
  auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(symbol("GetPluginFactory"));
  if (!getFactory || !(pluginFactory = getFactory())) throw std::runtime_error("no factory in " + path);
}

// Undoes the loading in reverse: the factory's code is in the library, so it is released before
// the exit function runs and the library goes. A missing exit function is passed over.
Vst3Module::~Vst3Module() {
  if (pluginFactory) pluginFactory->release();
#if defined(_WIN32)
  using Exit = bool(VST3_CALL*)();
  if (auto exit = reinterpret_cast<Exit>(symbol("ExitDll"))) exit();
  FreeLibrary(static_cast<HMODULE>(library));
#else
  using Exit = bool (*)();
  if (auto exit = reinterpret_cast<Exit>(symbol("ModuleExit"))) exit();
  dlclose(library);
#endif
}

void* Vst3Module::symbol(const char* name) const {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  return dlsym(library, name);
#endif
}

// Makes the module's class 0 and takes all three interfaces from one object, so it suits a plug-in
// whose component is its own processor and controller.
Vst3Instance::Vst3Instance(const Vst3Module& module) {
  vst3::PClassInfo info{};
  if (module.factory()->getClassInfo(0, &info) != vst3::kResultOk) throw std::runtime_error("no class 0");
  void* object = nullptr;
  if (module.factory()->createInstance(info.cid, vst3::kIComponentIid.data(), &object) != vst3::kResultOk || !object)
    throw std::runtime_error("no component");
  component = static_cast<vst3::IComponent*>(object);
  component->initialize(nullptr);
  component->queryInterface(vst3::kIAudioProcessorIid.data(), reinterpret_cast<void**>(&processor));
  component->queryInterface(vst3::kIEditControllerIid.data(), reinterpret_cast<void**>(&controller));
  if (!processor || !controller) throw std::runtime_error("no processor or controller");
  controller->setComponentHandler(&handler);
}

// The handler is a member and dies with the instance, so the controller lets go of it first. The
// component is terminated while a reference still holds it, and released last.
Vst3Instance::~Vst3Instance() {
  if (controller) {
    controller->setComponentHandler(nullptr);
    controller->release();
  }
  if (processor) processor->release();
  if (component) {
    component->terminate();
    component->release();
  }
}

// The setup has to come while the component is inactive, so a running instance is stopped before
// it is started at another rate.
void Vst3Instance::start(double rate, vst3::int32 longestBlock) {
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, longestBlock, rate};
  if (processor->setupProcessing(setup) != vst3::kResultOk) throw std::runtime_error("setupProcessing refused");
  component->setActive(1);
  processor->setProcessing(1);
}

void Vst3Instance::stop() {
  processor->setProcessing(0);
  component->setActive(0);
}

// Builds a block with one bus each way. The number of input pointers is the channel count, one for
// mono, and an empty list means no input bus. The output pointers are copied because the bus wants
// an array it may write to.
vst3::tresult Vst3Instance::process(std::vector<float*> inputs, float* const* outputs, vst3::int32 frames,
                                    ParameterChanges* changes, ParameterChanges* reported) {
  std::vector<float*> outs{outputs[0], outputs[1]};
  vst3::AudioBusBuffers in{};
  in.numChannels = static_cast<vst3::int32>(inputs.size());
  in.channelBuffers32 = inputs.data();
  vst3::AudioBusBuffers out{};
  out.numChannels = 2;
  out.channelBuffers32 = outs.data();
  vst3::ProcessData data{};
  data.processMode = vst3::kRealtime;
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = frames;
  data.numInputs = inputs.empty() ? 0 : 1;
  data.numOutputs = 1;
  data.inputs = inputs.empty() ? nullptr : &in;
  data.outputs = &out;
  data.inputParameterChanges = changes;
  data.outputParameterChanges = reported;
  return processor->process(data);
}

std::vector<unsigned char> Vst3Instance::state() {
  MemoryStream stream;
  if (component->getState(&stream) != vst3::kResultOk) throw std::runtime_error("getState failed");
  return stream.bytes;
}

// Passes the state on as a host does, to the component and then to the controller, each with a
// stream from the first byte. If the component refuses, the controller is not asked.
vst3::tresult Vst3Instance::loadState(const std::vector<unsigned char>& bytes) {
  MemoryStream stream(bytes);
  const vst3::tresult result = component->setState(&stream);
  if (result != vst3::kResultOk) return result;
  MemoryStream again(bytes);
  return controller->setComponentState(&again);
}

std::string Vst3Instance::text(vst3::ParamID id, double value) {
  vst3::String128 text{};
  if (controller->getParamStringByValue(id, value, text) != vst3::kResultOk) return "(refused)";
  return narrow(text, 128);
}

// Stops at 127 characters so that the zeroed array keeps its terminator. A refusal gives -1, which
// no normalized value between 0 and 1 can be.
double Vst3Instance::valueOf(vst3::ParamID id, const std::string& text) {
  vst3::String128 wide{};
  for (std::size_t i = 0; i < text.size() && i < 127; ++i) wide[i] = static_cast<vst3::char16>(text[i]);
  vst3::ParamValue value = 0.0;
  return controller->getParamValueByString(id, wide, value) == vst3::kResultOk ? value : -1.0;
}

std::string classIdText(const char* cid) {
  // Back from the platform's byte order to the four words.
  const auto* b = reinterpret_cast<const unsigned char*>(cid);
#if defined(_WIN32)
  // On Windows the first word is stored low byte first and the second as two such halves: 01234567
  // lies as 67 45 23 01, and reading places 3, 2, 1, 0 restores it.
  const unsigned char order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  const unsigned char order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  std::string text;
  char digits[3];
  for (unsigned char i : order) {
    std::snprintf(digits, sizeof digits, "%02X", b[i]);
    text += digits;
  }
  return text;
}

// Ends at a zero or at size, so an array filled to its last place is not overrun. Characters
// outside ASCII become question marks and make a comparison fail visibly.
std::string narrow(const vst3::char16* text, std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size && text[i] != 0; ++i) s += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return s;
}
