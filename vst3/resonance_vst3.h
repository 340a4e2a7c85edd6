// ResonanceVst3: the effect core as one VST 3 object that is both the component (buses, activation, state), the
// audio processor and the edit controller (parameters, texts, the editor), as a host meets a plug-in whose
// controller class is its component's own. Parameter changes arrive as points at sample offsets and are applied
// at their samples, the block processed in slices between them, so automation lands where the host put it.
//
// Threads: process() on the host's audio thread; setActive, setupProcessing, setProcessing, the states and every
// controller call on its user-interface thread, also while the audio thread processes. The core's values are
// atomics; a program chosen in process() is told to the host as output parameter changes of its seven values
// rather than from the controller (Ardour 7.3 deadlocks if restartComponent is called from inside
// setParamNormalized of the program list).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "parameter_controller.h"
#include "parameter_observer.h"
#include "resonance_core.h"
#include "vst3_controller.h"
#include "vst3_processing.h"

// The class ID: the one a VST 3 host derives for the VST 2 edition ('Krvn', "resonance"), so hosts that swap a
// VST 2 plug-in for the VST 3 class of the same ID take this one for old sessions' Resonance.
constexpr vst3::Uid kResonanceClassId = vst3::makeUid(0x5653544B, 0x72766E72, 0x65736F6E, 0x616E6365);

// The component's two state methods and the controller's share a signature: each side answers through its own
// names, so one object can be both.
class Vst3ComponentSide : public vst3::IComponent {
 public:
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) final { return setComponentStream(state); }
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) final { return getComponentStream(state); }
  virtual vst3::tresult setComponentStream(vst3::IBStream* state) = 0;
  virtual vst3::tresult getComponentStream(vst3::IBStream* state) = 0;

 protected:
  ~Vst3ComponentSide() = default;
};

class Vst3ControllerSide : public vst3::IEditController {
 public:
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) final { return setControllerStream(state); }
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) final { return getControllerStream(state); }
  virtual vst3::tresult setControllerStream(vst3::IBStream* state) = 0;
  virtual vst3::tresult getControllerStream(vst3::IBStream* state) = 0;

 protected:
  ~Vst3ControllerSide() = default;
};

class ResonanceView;

class ResonanceVst3 final : public Vst3ComponentSide,
                            public vst3::IAudioProcessor,
                            public Vst3ControllerSide,
                            public ParameterController,
                            public ParameterObserver {
 public:
  // One reference, the creator's. Throws std::bad_alloc when the strings cannot be allocated.
  ResonanceVst3();

  // FUnknown. Any thread.
  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** object) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // IPluginBase: the user-interface thread.
  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;

  // IComponent: the user-interface thread.
  vst3::tresult VST3_CALL getControllerClassId(vst3::TUID classId) override;
  vst3::tresult VST3_CALL setIoMode(vst3::IoMode mode) override;
  vst3::int32 VST3_CALL getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult VST3_CALL getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                     vst3::BusInfo& bus) override;
  vst3::tresult VST3_CALL getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult VST3_CALL activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                      vst3::TBool state) override;
  // Switched off, the strings are held silent and reset; switched on, they take input again.
  vst3::tresult VST3_CALL setActive(vst3::TBool state) override;
  // The state stream (effect_state.h); a malformed one is refused and changes nothing.
  vst3::tresult setComponentStream(vst3::IBStream* state) override;
  vst3::tresult getComponentStream(vst3::IBStream* state) override;

  // IAudioProcessor: the user-interface thread, but process on the audio thread.
  vst3::tresult VST3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                             vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult VST3_CALL getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                            vst3::SpeakerArrangement& arrangement) override;
  vst3::tresult VST3_CALL canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 VST3_CALL getLatencySamples() override;
  vst3::tresult VST3_CALL setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult VST3_CALL setProcessing(vst3::TBool state) override;
  // Audio thread: allocates nothing, takes no lock, makes no system call. Works in place.
  vst3::tresult VST3_CALL process(vst3::ProcessData& data) override;
  vst3::uint32 VST3_CALL getTailSamples() override;

  // IEditController: the user-interface thread.
  vst3::tresult VST3_CALL setComponentState(vst3::IBStream* state) override;
  vst3::tresult setControllerStream(vst3::IBStream* state) override;
  vst3::tresult getControllerStream(vst3::IBStream* state) override;
  vst3::int32 VST3_CALL getParameterCount() override;
  vst3::tresult VST3_CALL getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::String128 string) override;
  vst3::tresult VST3_CALL getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue VST3_CALL normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue VST3_CALL plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue VST3_CALL getParamNormalized(vst3::ParamID id) override;
  // The host's value for the controller: taken by the core at once (the host sends the same value to the
  // processor too). The program list applies the program; nothing is called back into the host from here.
  vst3::tresult VST3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* VST3_CALL createView(vst3::FIDString name) override;

  // ParameterController, for the editor: the user-interface thread. A gesture reaches the host as beginEdit,
  // performEdit for each change, endEdit.
  float parameterValue(std::int32_t index) override { return core.getParameter(index); }
  void changeParameter(std::int32_t index, float value) override;
  float lampValue() override { return core.lampValue(); }
  void beginGesture(std::int32_t index) override;
  void endGesture(std::int32_t index) override;

  // ParameterObserver: any thread, the audio thread included; hands the change to an open editor.
  void parameterChanged(std::int32_t index, float value) override;

  // The editor, made with the object and kept across every opening of a view, so a change on any thread always
  // finds it. User-interface thread.
  ResonanceView& face() { return *view; }
  ResonanceCore& effectCore() { return core; }

 private:
  ~ResonanceVst3();

  // Applies one parameter point; a program-list point also reports the program's values at `offset` in
  // `outputChanges`, when the host gives them. Audio thread.
  void applyPoint(vst3::ParamID id, double value, vst3::int32 offset, vst3::IParameterChanges* outputChanges);

  std::atomic<vst3::uint32> references{1};
  ResonanceCore core;
  vst3::SpeakerArrangement inputArrangement = vst3::kStereo;
  vst3::IComponentHandler* componentHandler = nullptr;
  std::unique_ptr<ResonanceView> view;
};
