// The CLAP edition's instance: the plug-in record's functions and the extensions' tables, each a trampoline to
// ResonanceClap, and the work behind them. The sound and the store are the effect core's, switched off and on
// through its lifecycle as every edition does, so the CLAP and VST 2 editions give the same samples for the
// same values at the same samples.
#include "resonance_clap.h"

#include <cmath>
#include <cstring>
#include <new>

#include "clap_editor.h"
#include "effect_state.h"
#include "resonance_parameter.h"
#include "sample_rates.h"
#include "tail_rule.h"

namespace {

template <typename T>
const T* hostExtension(const clap_host* host, const char* id) {
  return host && host->get_extension ? static_cast<const T*>(host->get_extension(host, id)) : nullptr;
}

// The record's functions: each the thread its interface says, and none lets an exception reach the host.
bool CLAP_CALL pluginInit(const clap_plugin* plugin) { return ResonanceClap::of(plugin).init(); }
void CLAP_CALL pluginDestroy(const clap_plugin* plugin) { delete &ResonanceClap::of(plugin); }
bool CLAP_CALL pluginActivate(const clap_plugin* plugin, double sampleRate, std::uint32_t, std::uint32_t) {
  return ResonanceClap::of(plugin).activate(sampleRate);
}
void CLAP_CALL pluginDeactivate(const clap_plugin* plugin) { ResonanceClap::of(plugin).deactivate(); }
bool CLAP_CALL pluginStartProcessing(const clap_plugin*) { return true; }
void CLAP_CALL pluginStopProcessing(const clap_plugin*) {}
void CLAP_CALL pluginReset(const clap_plugin* plugin) { ResonanceClap::of(plugin).reset(); }
clap_process_status CLAP_CALL pluginProcess(const clap_plugin* plugin, const clap_process* process) {
  return process ? ResonanceClap::of(plugin).process(*process) : kClapProcessError;
}
const void* CLAP_CALL pluginExtension(const clap_plugin* plugin, const char* id);
void CLAP_CALL pluginOnMainThread(const clap_plugin*) {}

// audio-ports: one stereo input and one stereo output, which may share their buffers.
std::uint32_t CLAP_CALL audioPortCount(const clap_plugin*, bool) { return 1; }
bool CLAP_CALL audioPortGet(const clap_plugin*, std::uint32_t index, bool isInput, clap_audio_port_info* info) {
  if (index != 0 || !info) return false;
  *info = clap_audio_port_info{};
  info->id = 0;
  std::strcpy(info->name, isInput ? "Input" : "Output");
  info->flags = kClapAudioPortIsMain;
  info->channel_count = 2;
  info->port_type = kClapPortStereo;
  info->in_place_pair = 0;
  return true;
}
const clap_plugin_audio_ports kAudioPorts = {audioPortCount, audioPortGet};

// params.
std::uint32_t CLAP_CALL paramCount(const clap_plugin*) { return kNumClapParams; }
bool CLAP_CALL paramInfo(const clap_plugin*, std::uint32_t index, clap_param_info* info) {
  return info && clapParamInfo(index, *info);
}
bool CLAP_CALL paramValue(const clap_plugin* plugin, clap_id id, double* value) {
  return value && ResonanceClap::of(plugin).value(id, *value);
}
bool CLAP_CALL paramValueText(const clap_plugin*, clap_id id, double value, char* text, std::uint32_t capacity) {
  return clapValueText(id, value, text, capacity);
}
// The reading allocates: nothing it throws may reach the host.
bool CLAP_CALL paramTextValue(const clap_plugin*, clap_id id, const char* text, double* value) {
  try {
    return value && clapTextValue(id, text, *value);
  } catch (...) {
    return false;
  }
}
void CLAP_CALL paramFlush(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out) {
  ResonanceClap::of(plugin).flush(in, out);
}
const clap_plugin_params kParams = {paramCount, paramInfo, paramValue, paramValueText, paramTextValue, paramFlush};

// state.
bool CLAP_CALL stateSave(const clap_plugin* plugin, const clap_ostream* stream) {
  return stream && ResonanceClap::of(plugin).save(*stream);
}
bool CLAP_CALL stateLoad(const clap_plugin* plugin, const clap_istream* stream) {
  return stream && ResonanceClap::of(plugin).load(*stream);
}
const clap_plugin_state kState = {stateSave, stateLoad};

// latency: none, the strings answer from the sample that excites them.
std::uint32_t CLAP_CALL latencyGet(const clap_plugin*) { return 0; }
const clap_plugin_latency kLatency = {latencyGet};

// tail: the same rule as every edition's, from the coefficients in use.
std::uint32_t CLAP_CALL tailGet(const clap_plugin* plugin) { return ResonanceClap::of(plugin).tail(); }
const clap_plugin_tail kTail = {tailGet};

// gui.
bool CLAP_CALL guiIsApiSupported(const clap_plugin*, const char* api, bool floating) {
  return ClapEditor::supports(api, floating);
}
bool CLAP_CALL guiPreferredApi(const clap_plugin*, const char** api, bool* floating) {
  if (!api || !floating) return false;
  *api = ClapEditor::windowApi();
  *floating = false;
  return true;
}
bool CLAP_CALL guiCreate(const clap_plugin* plugin, const char* api, bool floating) {
  return ClapEditor::supports(api, floating) && ResonanceClap::of(plugin).createEditor();
}
void CLAP_CALL guiDestroy(const clap_plugin* plugin) { ResonanceClap::of(plugin).destroyEditor(); }
// Windows and X11 count in physical pixels: the host's factor picks the painted set (100, 150 or 200 %).
bool CLAP_CALL guiSetScale(const clap_plugin* plugin, double scale) {
  ClapEditor* editor = ResonanceClap::of(plugin).editor();
  return editor && editor->setScale(scale);
}
bool CLAP_CALL guiGetSize(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height) {
  ClapEditor* editor = ResonanceClap::of(plugin).editor();
  if (!width || !height || !editor) return false;
  editor->size(*width, *height);
  return true;
}
bool CLAP_CALL guiCanResize(const clap_plugin*) { return false; }
bool CLAP_CALL guiResizeHints(const clap_plugin*, clap_gui_resize_hints*) { return false; }
bool CLAP_CALL guiAdjustSize(const clap_plugin*, std::uint32_t*, std::uint32_t*) { return false; }
// The one size the editor has is the only one it takes.
bool CLAP_CALL guiSetSize(const clap_plugin* plugin, std::uint32_t width, std::uint32_t height) {
  ClapEditor* editor = ResonanceClap::of(plugin).editor();
  std::uint32_t w = 0, h = 0;
  if (editor) editor->size(w, h);
  return editor && width == w && height == h;
}
bool CLAP_CALL guiSetParent(const clap_plugin* plugin, const clap_window* window) {
  ClapEditor* editor = ResonanceClap::of(plugin).editor();
  return editor && window && editor->setParent(*window);
}
bool CLAP_CALL guiSetTransient(const clap_plugin*, const clap_window*) { return false; }
void CLAP_CALL guiSuggestTitle(const clap_plugin*, const char*) {}
// The child window is shown from set_parent on and lives until destroy.
bool CLAP_CALL guiShow(const clap_plugin* plugin) { return ResonanceClap::of(plugin).editor() != nullptr; }
bool CLAP_CALL guiHide(const clap_plugin* plugin) { return ResonanceClap::of(plugin).editor() != nullptr; }
const clap_plugin_gui kGui = {guiIsApiSupported, guiPreferredApi, guiCreate,      guiDestroy,      guiSetScale,
                              guiGetSize,        guiCanResize,    guiResizeHints, guiAdjustSize,   guiSetSize,
                              guiSetParent,      guiSetTransient, guiSuggestTitle, guiShow,        guiHide};

// timer-support and posix-fd-support: the editor's pump.
void CLAP_CALL timerTick(const clap_plugin* plugin, clap_id timer) {
  if (ClapEditor* editor = ResonanceClap::of(plugin).editor()) editor->onTimer(timer);
}
const clap_plugin_timer_support kTimerSupport = {timerTick};
void CLAP_CALL fdReady(const clap_plugin* plugin, int fd, std::uint32_t) {
  if (ClapEditor* editor = ResonanceClap::of(plugin).editor()) editor->onFd(fd);
}
const clap_plugin_posix_fd_support kFdSupport = {fdReady};

const void* CLAP_CALL pluginExtension(const clap_plugin*, const char* id) {
  if (!id) return nullptr;
  if (std::strcmp(id, kClapExtAudioPorts) == 0) return &kAudioPorts;
  if (std::strcmp(id, kClapExtParams) == 0) return &kParams;
  if (std::strcmp(id, kClapExtState) == 0) return &kState;
  if (std::strcmp(id, kClapExtLatency) == 0) return &kLatency;
  if (std::strcmp(id, kClapExtTail) == 0) return &kTail;
  if (std::strcmp(id, kClapExtGui) == 0) return &kGui;
  if (std::strcmp(id, kClapExtTimerSupport) == 0) return &kTimerSupport;
#if !defined(_WIN32)
  if (std::strcmp(id, kClapExtPosixFdSupport) == 0) return &kFdSupport;
#endif
  return nullptr;
}

// The event's parameter, or kNumClapParams for any other event.
std::uint32_t valueEventParam(const clap_event_header& event) {
  if (event.space_id != kClapCoreEventSpace || event.type != kClapEventParamValue ||
      event.size < sizeof(clap_event_param_value))
    return kNumClapParams;
  const auto& change = reinterpret_cast<const clap_event_param_value&>(event);
  return change.param_id < kNumClapParams ? change.param_id : kNumClapParams;
}

bool push(const clap_output_events* out, const clap_event_header& event) {
  return out && out->try_push && out->try_push(out, &event);
}

}  // namespace

ResonanceClap::ResonanceClap(const clap_host* host, const clap_plugin_descriptor* descriptor) : host(host) {
  plugin = clap_plugin{descriptor,        this,           pluginInit,           pluginDestroy,
                       pluginActivate,    pluginDeactivate, pluginStartProcessing, pluginStopProcessing,
                       pluginReset,       pluginProcess,  pluginExtension,      pluginOnMainThread};
  // A new instance is deactivated: held silent until the host activates it.
  core.suspend();
  core.setObserver(this);
}

ResonanceClap::~ResonanceClap() {
  gui.reset();
  core.setObserver(nullptr);
}

bool ResonanceClap::init() {
  hostParams = hostExtension<clap_host_params>(host, kClapExtParams);
  hostTimers = hostExtension<clap_host_timer_support>(host, kClapExtTimerSupport);
  hostFds = hostExtension<clap_host_posix_fd_support>(host, kClapExtPosixFdSupport);
  hostLog = hostExtension<clap_host_log>(host, kClapExtLog);
  hostState = hostExtension<clap_host_state>(host, kClapExtState);
  hostGui = hostExtension<clap_host_gui>(host, kClapExtGui);
  return true;
}

void ResonanceClap::log(std::int32_t severity, const char* message) const {
  if (hostLog && hostLog->log) hostLog->log(host, severity, message);
}

bool ResonanceClap::activate(double sampleRate) {
  if (active) return false;
  if (!isRunnableSampleRate(sampleRate)) {
    log(kClapLogError, "Resonance runs at 1 Hz to 1536 kHz only");
    return false;
  }
  core.setSampleRate(static_cast<float>(sampleRate));
  core.resume();
  active = true;
  return true;
}

void ResonanceClap::deactivate() {
  if (!active) return;
  core.suspend();
  active = false;
}

// The values stay; the strings start again from silence, as after a suspend and resume.
void ResonanceClap::reset() {
  core.suspend();
  core.resume();
}

std::uint32_t ResonanceClap::tail() const { return automaticTailFrames(core.engineSettings()); }

bool ResonanceClap::value(std::uint32_t id, double& out) const {
  if (id >= kNumClapParams) return false;
  out = core.getParameter(static_cast<std::int32_t>(id));
  return true;
}

float ResonanceClap::parameterValue(std::int32_t index) { return core.getParameter(index); }

void ResonanceClap::parameterChanged(std::int32_t index, float) {
  if (index >= 0 && static_cast<std::uint32_t>(index) < kNumClapParams)
    unshownValues.fetch_or(1u << index, std::memory_order_release);
}

void ResonanceClap::requestReport() {
  // The host carries the editor's changes to its automation at its next process call or flush.
  if (hostParams && hostParams->request_flush)
    hostParams->request_flush(host);
  else if (host && host->request_process)
    host->request_process(host);
}

void ResonanceClap::changeParameter(std::int32_t index, float value) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= kNumClapParams) return;
  core.setParameter(index, value);
  if (gui) gui->show(index);
  pendingValues.fetch_or(1u << index, std::memory_order_release);
  requestReport();
}

void ResonanceClap::beginGesture(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= kNumClapParams) return;
  pendingBegins.fetch_or(1u << index, std::memory_order_release);
  requestReport();
}

void ResonanceClap::endGesture(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= kNumClapParams) return;
  pendingEnds.fetch_or(1u << index, std::memory_order_release);
  requestReport();
}

// A NaN is not a value: the parameter keeps the last one, as the LV2 edition's ports do.
void ResonanceClap::applyHostValue(std::uint32_t id, double value) {
  if (std::isnan(value)) return;
  core.setParameter(static_cast<std::int32_t>(id), clapValueToFloat(value));
}

void ResonanceClap::reportEditorChanges(const clap_output_events* out) {
  // Most blocks carry none: three plain loads, rather than three locked exchanges, on the audio path.
  if (!(pendingEnds.load(std::memory_order_relaxed) | pendingBegins.load(std::memory_order_relaxed) |
        pendingValues.load(std::memory_order_relaxed)))
    return;
  // Ends are taken first: an end set after its begin and values were taken waits for the next report rather
  // than overtaking them.
  const std::uint32_t ends = pendingEnds.exchange(0, std::memory_order_acquire);
  const std::uint32_t begins = pendingBegins.exchange(0, std::memory_order_acquire);
  const std::uint32_t changed = pendingValues.exchange(0, std::memory_order_acquire);
  for (std::uint32_t k = 0; k < kNumClapParams; ++k) {
    const std::uint32_t bit = 1u << k;
    if (begins & bit) {
      const clap_event_param_gesture begin = {
          {sizeof(clap_event_param_gesture), 0, kClapCoreEventSpace, kClapEventParamGestureBegin, kClapEventIsLive},
          k};
      push(out, begin.header);
    }
    if (changed & bit) {
      clap_event_param_value event{};
      event.header = {sizeof(clap_event_param_value), 0, kClapCoreEventSpace, kClapEventParamValue,
                      kClapEventIsLive};
      event.param_id = k;
      event.note_id = -1;
      event.port_index = event.channel = event.key = -1;
      event.value = core.getParameter(static_cast<std::int32_t>(k));
      push(out, event.header);
    }
    if (ends & bit) {
      const clap_event_param_gesture end = {
          {sizeof(clap_event_param_gesture), 0, kClapCoreEventSpace, kClapEventParamGestureEnd, kClapEventIsLive}, k};
      push(out, end.header);
    }
  }
}

clap_process_status ResonanceClap::process(const clap_process& process) {
  const clap_audio_buffer* input = process.audio_inputs_count >= 1 ? process.audio_inputs : nullptr;
  const clap_audio_buffer* output = process.audio_outputs_count >= 1 ? process.audio_outputs : nullptr;
  const bool audio = input && output && input->channel_count >= 2 && output->channel_count >= 2 && input->data32 &&
                     output->data32 && input->data32[0] && input->data32[1] && output->data32[0] &&
                     output->data32[1];
  if (process.frames_count > 0 && !audio) return kClapProcessError;
  reportEditorChanges(process.out_events);
  const std::uint32_t frames = process.frames_count;
  std::uint32_t done = 0;
  const clap_input_events* in = process.in_events;
  const std::uint32_t count = in && in->size && in->get ? in->size(in) : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const clap_event_header* event = in->get(in, i);
    if (!event) continue;
    const std::uint32_t id = valueEventParam(*event);
    if (id == kNumClapParams) continue;
    // Events come sorted by time; one past the block applies at its end.
    const std::uint32_t at = event->time < frames ? event->time : frames;
    if (at > done) {
      core.processSlice(input->data32, output->data32, done, at - done);
      done = at;
    }
    applyHostValue(id, reinterpret_cast<const clap_event_param_value*>(event)->value);
  }
  if (frames > done) core.processSlice(input->data32, output->data32, done, frames - done);
  return kClapProcessContinue;
}

void ResonanceClap::flush(const clap_input_events* in, const clap_output_events* out) {
  const std::uint32_t count = in && in->size && in->get ? in->size(in) : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const clap_event_header* event = in->get(in, i);
    if (!event) continue;
    const std::uint32_t id = valueEventParam(*event);
    if (id != kNumClapParams) applyHostValue(id, reinterpret_cast<const clap_event_param_value*>(event)->value);
  }
  reportEditorChanges(out);
}

bool ResonanceClap::save(const clap_ostream& stream) const {
  if (!stream.write) return false;
  unsigned char bytes[kEffectStateSize];
  writeEffectState(captureEffectState(core), bytes);
  std::size_t written = 0;
  // A host may take the bytes a few at a time; one that takes none is not waited for.
  while (written < sizeof bytes) {
    const std::int64_t n = stream.write(&stream, bytes + written, sizeof bytes - written);
    if (n <= 0 || static_cast<std::uint64_t>(n) > sizeof bytes - written) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool ResonanceClap::load(const clap_istream& stream) {
  if (!stream.read) return false;
  // One byte more than a state holds: a longer stream is not a state either.
  unsigned char bytes[kEffectStateSize + 1];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const std::int64_t n = stream.read(&stream, bytes + got, sizeof bytes - got);
    if (n == 0) break;
    if (n < 0 || static_cast<std::uint64_t>(n) > sizeof bytes - got) {
      log(kClapLogWarning, "Resonance: the saved state could not be read; nothing was changed");
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  EffectState state;
  if (!readEffectState(bytes, got, state)) {
    log(kClapLogWarning, "Resonance: the saved state is not one it knows; nothing was changed");
    return false;
  }
  applyEffectState(core, state);
  if (hostParams && hostParams->rescan) hostParams->rescan(host, kClapParamRescanValues);
  return true;
}

bool ResonanceClap::createEditor() {
  if (gui) return false;
  try {
    gui.reset(new ClapEditor(*this));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void ResonanceClap::destroyEditor() { gui.reset(); }
