// ResonanceClap: one instance of the CLAP edition, the record a host drives and everything behind it: the
// effect core (values, programs, lifecycle, sound), the editor's changes on their way to the host, and the
// editor itself (ClapEditor). The host's calls come in through the record's functions and the extensions'
// (resonance_clap.cpp), each on the thread the interface puts it on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "clap_abi.h"
#include "clap_extensions.h"
#include "clap_parameters.h"
#include "parameter_controller.h"
#include "parameter_observer.h"
#include "resonance_core.h"

class ClapEditor;

class ResonanceClap final : public ParameterController, private ParameterObserver {
 public:
  // Any thread (the factory's create_plugin): the core, deactivated, with program 0; calls no host function.
  // Throws std::bad_alloc.
  ResonanceClap(const clap_host* host, const clap_plugin_descriptor* descriptor);
  ~ResonanceClap();

  const clap_plugin* record() const { return &plugin; }
  static ResonanceClap& of(const clap_plugin* plugin) { return *static_cast<ResonanceClap*>(plugin->plugin_data); }

  // Main thread: the host's extensions, asked for once; any of them may be missing.
  bool init();
  // Main thread, deactivated: the core at `sampleRate`, resumed (VST 2's effMainsChanged 1). False for a rate
  // the engine is not run at.
  bool activate(double sampleRate);
  // Main thread, activated: the core suspended, its strings silent and reset (effMainsChanged 0).
  void deactivate();
  // Audio thread, activated: the strings silenced and reset, the values kept.
  void reset();
  // Main or audio thread: the tail rule every edition tells its host, in samples.
  std::uint32_t tail() const;
  // Audio thread, activated and processing: real-time safe. Splits the block at each parameter event's sample
  // offset; the editor's changes since the last call apply from the first sample and reach the host as
  // gesture and value events.
  clap_process_status process(const clap_process& process);
  // Audio thread while activated, main thread otherwise; never beside process. The same events without audio.
  void flush(const clap_input_events* in, const clap_output_events* out);

  // Main thread (params). The value as last set, 0..1 but not clamped; Bypass the whole number.
  bool value(std::uint32_t id, double& out) const;

  // Main thread (state): the effect's state stream (effect_state.h) written to `stream`, or read from it and
  // applied; a stream that is not exactly one such state is refused whole and changes nothing.
  bool save(const clap_ostream& stream) const;
  bool load(const clap_istream& stream);

  // The editor's controller. Main thread.
  float parameterValue(std::int32_t index) override;
  void changeParameter(std::int32_t index, float value) override;
  float lampValue() override { return core.lampValue(); }
  void beginGesture(std::int32_t index) override;
  void endGesture(std::int32_t index) override;

  // Main thread (gui, timer-support, posix-fd-support).
  ClapEditor* editor() const { return gui.get(); }
  bool createEditor();
  void destroyEditor();

  const clap_host* host;
  // The host's extensions, or null; set by init.
  const clap_host_params* hostParams = nullptr;
  const clap_host_timer_support* hostTimers = nullptr;
  const clap_host_posix_fd_support* hostFds = nullptr;
  const clap_host_log* hostLog = nullptr;
  const clap_host_state* hostState = nullptr;
  const clap_host_gui* hostGui = nullptr;

 private:
  // Any thread, store only: the core took a change, which the editor shows at its next timer.
  void parameterChanged(std::int32_t index, float value) override;
  // Audio thread, or main while deactivated: the host's events of the queue, each at its sample.
  void applyHostValue(std::uint32_t id, double value);
  // The editor's gestures and changes since the last call, pushed to the host.
  void reportEditorChanges(const clap_output_events* out);
  void requestReport();
  void log(std::int32_t severity, const char* message) const;

  clap_plugin plugin;
  ResonanceCore core;
  bool active = false;  // main thread

  // The editor's gestures and changes not yet reported, one bit per parameter: set on the main thread, taken by
  // process or flush.
  std::atomic<std::uint32_t> pendingBegins{0}, pendingValues{0}, pendingEnds{0};
  // The changes the editor has not shown yet, one bit per parameter: set by whichever thread changed the core,
  // taken by the editor's timer on the main thread.
  std::atomic<std::uint32_t> unshownValues{0};

  std::unique_ptr<ClapEditor> gui;  // main thread

  friend class ClapEditor;
};
