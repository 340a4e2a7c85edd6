// The CLAP extensions this plug-in offers or asks its host for, each a record of functions found by its id
// through get_extension: audio ports, parameters, state, latency, tail, the editor's window (gui), timers and
// file descriptors on the host's main loop, the host's thread check and its log. Each function's thread is the
// interface's rule, written beside it; "main" is the host's main thread, "audio" its audio thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap_abi.h"

constexpr char kClapExtAudioPorts[] = "clap.audio-ports";
constexpr char kClapExtParams[] = "clap.params";
constexpr char kClapExtState[] = "clap.state";
constexpr char kClapExtLatency[] = "clap.latency";
constexpr char kClapExtTail[] = "clap.tail";
constexpr char kClapExtGui[] = "clap.gui";
constexpr char kClapExtTimerSupport[] = "clap.timer-support";
constexpr char kClapExtPosixFdSupport[] = "clap.posix-fd-support";
constexpr char kClapExtThreadCheck[] = "clap.thread-check";
constexpr char kClapExtLog[] = "clap.log";

// Audio ports.
constexpr char kClapPortStereo[] = "stereo";
constexpr std::uint32_t kClapAudioPortIsMain = 1u << 0;

struct clap_audio_port_info {
  clap_id id;
  char name[kClapNameSize];
  std::uint32_t flags;
  std::uint32_t channel_count;
  const char* port_type;
  clap_id in_place_pair;  // the port of the other direction that may share this one's buffers, or none
};

struct clap_plugin_audio_ports {
  // Main.
  std::uint32_t(CLAP_CALL* count)(const clap_plugin* plugin, bool is_input);
  bool(CLAP_CALL* get)(const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_audio_port_info* info);
};

// Parameters.
constexpr std::uint32_t kClapParamIsStepped = 1u << 0;
constexpr std::uint32_t kClapParamIsPeriodic = 1u << 1;
constexpr std::uint32_t kClapParamIsHidden = 1u << 2;
constexpr std::uint32_t kClapParamIsReadonly = 1u << 3;
constexpr std::uint32_t kClapParamIsBypass = 1u << 4;
constexpr std::uint32_t kClapParamIsAutomatable = 1u << 5;
constexpr std::uint32_t kClapParamIsModulatable = 1u << 10;
constexpr std::uint32_t kClapParamRequiresProcess = 1u << 15;

struct clap_param_info {
  clap_id id;
  std::uint32_t flags;
  void* cookie;
  char name[kClapNameSize];
  char module[kClapPathSize];
  double min_value;
  double max_value;
  double default_value;
};

struct clap_plugin_params {
  // Main.
  std::uint32_t(CLAP_CALL* count)(const clap_plugin* plugin);
  bool(CLAP_CALL* get_info)(const clap_plugin* plugin, std::uint32_t param_index, clap_param_info* info);
  bool(CLAP_CALL* get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
  bool(CLAP_CALL* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                                 std::uint32_t out_buffer_capacity);
  bool(CLAP_CALL* text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                                 double* out_value);
  // Audio while activated, main otherwise; never while processing, never beside process.
  void(CLAP_CALL* flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

constexpr std::uint32_t kClapParamRescanValues = 1u << 0;
constexpr std::uint32_t kClapParamRescanText = 1u << 1;
constexpr std::uint32_t kClapParamRescanInfo = 1u << 2;
constexpr std::uint32_t kClapParamRescanAll = 1u << 3;

struct clap_host_params {
  // Main.
  void(CLAP_CALL* rescan)(const clap_host* host, std::uint32_t flags);
  void(CLAP_CALL* clear)(const clap_host* host, clap_id param_id, std::uint32_t flags);
  // Any thread but audio: asks for a flush or a process call to carry the plug-in's own changes.
  void(CLAP_CALL* request_flush)(const clap_host* host);
};

// State.
struct clap_plugin_state {
  // Main.
  bool(CLAP_CALL* save)(const clap_plugin* plugin, const clap_ostream* stream);
  bool(CLAP_CALL* load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
  // Main.
  void(CLAP_CALL* mark_dirty)(const clap_host* host);
};

// Latency and tail, in samples; a tail of INT32_MAX or more never ends.
struct clap_plugin_latency {
  // Main, while activating or activated.
  std::uint32_t(CLAP_CALL* get)(const clap_plugin* plugin);
};

struct clap_plugin_tail {
  // Main or audio.
  std::uint32_t(CLAP_CALL* get)(const clap_plugin* plugin);
};

struct clap_host_tail {
  // Audio.
  void(CLAP_CALL* changed)(const clap_host* host);
};

// The editor's window.
constexpr char kClapWindowApiX11[] = "x11";
constexpr char kClapWindowApiWin32[] = "win32";

struct clap_window {
  const char* api;
  union {
    void* cocoa;
    unsigned long x11;  // an X11 Window id
    void* win32;        // an HWND
    void* ptr;
  };
};

struct clap_gui_resize_hints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  std::uint32_t aspect_ratio_width;
  std::uint32_t aspect_ratio_height;
};

// Every function main. Sizes are in the window system's pixels.
struct clap_plugin_gui {
  bool(CLAP_CALL* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
  bool(CLAP_CALL* get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
  bool(CLAP_CALL* create)(const clap_plugin* plugin, const char* api, bool is_floating);
  void(CLAP_CALL* destroy)(const clap_plugin* plugin);
  bool(CLAP_CALL* set_scale)(const clap_plugin* plugin, double scale);
  bool(CLAP_CALL* get_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool(CLAP_CALL* can_resize)(const clap_plugin* plugin);
  bool(CLAP_CALL* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
  bool(CLAP_CALL* adjust_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool(CLAP_CALL* set_size)(const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
  bool(CLAP_CALL* set_parent)(const clap_plugin* plugin, const clap_window* window);
  bool(CLAP_CALL* set_transient)(const clap_plugin* plugin, const clap_window* window);
  void(CLAP_CALL* suggest_title)(const clap_plugin* plugin, const char* title);
  bool(CLAP_CALL* show)(const clap_plugin* plugin);
  bool(CLAP_CALL* hide)(const clap_plugin* plugin);
};

// Any thread.
struct clap_host_gui {
  void(CLAP_CALL* resize_hints_changed)(const clap_host* host);
  bool(CLAP_CALL* request_resize)(const clap_host* host, std::uint32_t width, std::uint32_t height);
  bool(CLAP_CALL* request_show)(const clap_host* host);
  bool(CLAP_CALL* request_hide)(const clap_host* host);
  void(CLAP_CALL* closed)(const clap_host* host, bool was_destroyed);
};

// Timers and file descriptors on the host's main loop; every function main.
struct clap_plugin_timer_support {
  void(CLAP_CALL* on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support {
  bool(CLAP_CALL* register_timer)(const clap_host* host, std::uint32_t period_ms, clap_id* timer_id);
  bool(CLAP_CALL* unregister_timer)(const clap_host* host, clap_id timer_id);
};

constexpr std::uint32_t kClapPosixFdRead = 1u << 0;
constexpr std::uint32_t kClapPosixFdWrite = 1u << 1;
constexpr std::uint32_t kClapPosixFdError = 1u << 2;

struct clap_plugin_posix_fd_support {
  // Level-triggered: called for as long as the condition holds.
  void(CLAP_CALL* on_fd)(const clap_plugin* plugin, int fd, std::uint32_t flags);
};

struct clap_host_posix_fd_support {
  bool(CLAP_CALL* register_fd)(const clap_host* host, int fd, std::uint32_t flags);
  bool(CLAP_CALL* modify_fd)(const clap_host* host, int fd, std::uint32_t flags);
  bool(CLAP_CALL* unregister_fd)(const clap_host* host, int fd);
};

// Any thread.
struct clap_host_thread_check {
  bool(CLAP_CALL* is_main_thread)(const clap_host* host);
  bool(CLAP_CALL* is_audio_thread)(const clap_host* host);
};

constexpr std::int32_t kClapLogDebug = 0;
constexpr std::int32_t kClapLogInfo = 1;
constexpr std::int32_t kClapLogWarning = 2;
constexpr std::int32_t kClapLogError = 3;
constexpr std::int32_t kClapLogHostMisbehaving = 5;

// Any thread.
struct clap_host_log {
  void(CLAP_CALL* log)(const clap_host* host, std::int32_t severity, const char* message);
};

static_assert(offsetof(clap_audio_port_info, flags) == 4 + kClapNameSize);
static_assert(offsetof(clap_audio_port_info, port_type) == (kClapPointer == 8 ? 272 : 268));
static_assert(sizeof(clap_audio_port_info) == (kClapPointer == 8 ? 288 : 276));
static_assert(offsetof(clap_param_info, name) == 8 + kClapPointer);
static_assert(offsetof(clap_param_info, min_value) == 1296);
static_assert(sizeof(clap_param_info) == 1320);
static_assert(sizeof(clap_window) == 2 * kClapPointer);
static_assert(sizeof(clap_gui_resize_hints) == 12);
