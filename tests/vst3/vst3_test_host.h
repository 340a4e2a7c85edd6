// A VST 3 host of our own for tests: loads a module (dlopen, or LoadLibrary on Windows), calls its load entry and
// its factory, and drives an instance only through the binary interface, as a real host does: the component, the
// processor and the controller it answers for, byte streams for the state, parameter changes at sample offsets
// and a component handler that records what the plug-in tells it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst3_controller.h"
#include "vst3_processing.h"
#include "vst3_view.h"

// Counts nothing: the test owns every object it hands a plug-in and outlives the plug-in's use of it.
template <class Interface>
class Uncounted : public Interface {
 public:
  vst3::uint32 VST3_CALL addRef() override { return 1; }
  vst3::uint32 VST3_CALL release() override { return 1; }
};

// A byte stream in memory, which a plug-in writes its state into and reads it back from.
class MemoryStream final : public Uncounted<vst3::IBStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::tresult VST3_CALL read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult VST3_CALL write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult VST3_CALL seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult VST3_CALL tell(vst3::int64* pos) override;

  std::vector<unsigned char> bytes;
  std::size_t position = 0;
  // Hands out at most this many bytes a read, as a stream over a file or a pipe may.
  vst3::int32 longestRead = 1 << 30;
};

class PointQueue final : public Uncounted<vst3::IParamValueQueue> {
 public:
  explicit PointQueue(vst3::ParamID id) : id(id) {}
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::ParamID VST3_CALL getParameterId() override { return id; }
  vst3::int32 VST3_CALL getPointCount() override { return static_cast<vst3::int32>(points.size()); }
  vst3::tresult VST3_CALL getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
  vst3::tresult VST3_CALL addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

  struct Point {
    vst3::int32 offset;
    double value;
  };
  vst3::ParamID id;
  std::vector<Point> points;
};

class ParameterChanges final : public Uncounted<vst3::IParameterChanges> {
 public:
  ParameterChanges() { queues.reserve(64); }
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::int32 VST3_CALL getParameterCount() override { return static_cast<vst3::int32>(queues.size()); }
  vst3::IParamValueQueue* VST3_CALL getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* VST3_CALL addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

  // A point in the queue of `id` (made when there is none).
  void add(vst3::ParamID id, vst3::int32 offset, double value);
  void clear() { queues.clear(); }
  std::vector<PointQueue> queues;
};

// What a plug-in told the host, in order: "begin 2", "perform 2 0.5", "end 2", "restart 4".
class RecordingHandler final : public Uncounted<vst3::IComponentHandler> {
 public:
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::tresult VST3_CALL beginEdit(vst3::ParamID id) override;
  vst3::tresult VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::tresult VST3_CALL endEdit(vst3::ParamID id) override;
  vst3::tresult VST3_CALL restartComponent(vst3::int32 flags) override;
  std::vector<std::string> calls;
};

// The module, loaded for as long as this lives: its load entry called, its factory at hand.
class Vst3Module {
 public:
  explicit Vst3Module(const std::string& path);
  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  vst3::IPluginFactory* factory() const { return pluginFactory; }
  // The exported symbol `name`, or null.
  void* symbol(const char* name) const;

 private:
  void* library = nullptr;
  vst3::IPluginFactory* pluginFactory = nullptr;
};

// One instance of the module's first class: the component initialised, the processor and the controller it
// answers for, the controller given the handler; released (terminate, release) on destruction.
class Vst3Instance {
 public:
  explicit Vst3Instance(const Vst3Module& module);
  ~Vst3Instance();
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  RecordingHandler handler;

  // setupProcessing at `rate` (32-bit samples, blocks up to `longestBlock`), then setActive and setProcessing.
  void start(double rate, vst3::int32 longestBlock = 4096);
  void stop();
  // One process call over the host's channels (one or two inputs, two outputs, which may be the inputs), with
  // `changes` in and the plug-in's own changes into `reported`, when given.
  vst3::tresult process(std::vector<float*> inputs, float* const* outputs, vst3::int32 frames,
                        ParameterChanges* changes = nullptr, ParameterChanges* reported = nullptr);
  // The component's state as it writes it, and loading a state: the component's answer (the controller's too
  // when the component takes it).
  std::vector<unsigned char> state();
  vst3::tresult loadState(const std::vector<unsigned char>& bytes);
  // The controller's text of `value` for `id`, and its value for `text`; -1 when refused.
  std::string text(vst3::ParamID id, double value);
  double valueOf(vst3::ParamID id, const std::string& text);
};

// The class ID's 32 hexadecimal digits as hosts write them (the four words, each most significant digit first).
std::string classIdText(const char* cid);
// UTF-16 to ASCII, as far as the text's zero.
std::string narrow(const vst3::char16* text, std::size_t size);
