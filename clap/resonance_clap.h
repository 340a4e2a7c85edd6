// ResonanceClap: one instance of the CLAP edition, the record a host drives and everything behind it: the
// parameter values, the engine that makes the sound, the editor's changes on their way to the host, and the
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

class ClapEditor;
class ResonanceEngine;

class ResonanceClap final : public ParameterController {
 public:
  // Any thread (the factory's create_plugin): builds nothing the host could see yet and calls no host function.
  ResonanceClap(const clap_host* host, const clap_plugin_descriptor* descriptor);
  ~ResonanceClap();

  const clap_plugin* record() const { return &plugin; }
  static ResonanceClap& of(const clap_plugin* plugin) { return *static_cast<ResonanceClap*>(plugin->plugin_data); }

  // Main thread: the host's extensions, asked for once; any of them may be missing.
  bool init();
  // Main thread, deactivated: the engine at `sampleRate` (built at the first activation) with the values as
  // they stand, its strings silent. False for a rate the engine is not run at.
  bool activate(double sampleRate);
  // Main thread, activated: the strings are silenced, so the next activation starts from silence.
  void deactivate();
  // Audio thread, activated.
  void reset();
  // Audio thread, activated and processing: real-time safe. Splits the block at each parameter event's sample
  // offset; the editor's changes since the last call apply from the first sample and reach the host as
  // gesture and value events.
  clap_process_status process(const clap_process& process);
  // Audio thread while activated, main thread otherwise; never beside process. The same events without audio.
  void flush(const clap_input_events* in, const clap_output_events* out);

  // Main thread (params). The value as last set, 0..1 but not clamped.
  bool value(std::uint32_t id, double& out) const;

  // Main thread (state): the values written to `stream` or read whole from it.
  bool save(const clap_ostream& stream) const;
  bool load(const clap_istream& stream);

  // The editor's controller. Main thread.
  float parameterValue(std::int32_t index) override;
  void changeParameter(std::int32_t index, float value) override;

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

 private:
  // Audio thread: parameter `id` set by the host at the current sample; the editor learns of it at its next
  // timer.
  void applyHostValue(std::uint32_t id, double value);
  // Audio thread: the editor's changes since the last call, applied now and pushed to the host.
  void applyEditorChanges(const clap_output_events* out);
  // Audio thread: frames [from, to) of the process call's audio.
  void render(const clap_process& process, std::uint32_t from, std::uint32_t to);
  void log(std::int32_t severity, const char* message) const;

  clap_plugin plugin;

  // The values of parameters 0..7 as last set, by the host (audio thread, or main while deactivated) or the
  // editor (main thread); read by either.
  std::atomic<float> values[kNumClapParams];

  // Built by the first activation (main thread), used by the audio thread between activate and deactivate.
  std::unique_ptr<ResonanceEngine> engine;
  bool active = false;  // main thread

  // The editor's changes not yet applied and reported, one bit per parameter: set on the main thread, taken by
  // the audio thread (or by flush).
  std::atomic<std::uint32_t> pendingBegins{0}, pendingValues{0}, pendingEnds{0};
  // The host's changes the editor has not shown yet, one bit per parameter: set by the audio thread, taken by
  // the editor's timer on the main thread.
  std::atomic<std::uint32_t> unshownValues{0};

  std::unique_ptr<ClapEditor> gui;  // main thread

  friend class ClapEditor;
};
