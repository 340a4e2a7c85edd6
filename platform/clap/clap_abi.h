// The CLAP binary interface between a host and a plug-in, the core of it: versions and ids, the library's
// entry record, the plug-in factory, the plug-in and host records, events and their queues, audio buffers, the
// process call and the byte streams of the state. Written from the interface's public documentation; one
// definition serves both sides (the plug-in and our test host) on 64-bit Linux and 32- and 64-bit Windows.
// Every record is plain C layout with natural alignment; the static assertions at the end hold the offsets
// a host built elsewhere expects.
#pragma once

#include <cstddef>
#include <cstdint>

// Every function of the interface uses the C calling convention; on 32-bit Windows that must be said.
#if defined(_WIN32) && !defined(_WIN64)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif

using clap_id = std::uint32_t;
constexpr clap_id kClapInvalidId = 0xffffffffu;

// Fixed text sizes of the records, terminating zero included.
constexpr std::size_t kClapNameSize = 256;
constexpr std::size_t kClapPathSize = 1024;

struct clap_version_t {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};

// The interface version this layer speaks: 1.1, the one Debian 12's hosts are built with. A host accepts any
// 1.x plug-in, and the plug-in any 1.x host.
constexpr clap_version_t kClapVersion = {1, 1, 6};
constexpr bool clapVersionIsCompatible(const clap_version_t& version) { return version.major >= 1; }

struct clap_host;
struct clap_plugin;

struct clap_host {
  clap_version_t clap_version;
  void* host_data;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  // Any thread. Null for an extension the host does not offer.
  const void*(CLAP_CALL* get_extension)(const clap_host* host, const char* extension_id);
  // Any thread: asks for deactivate and activate again, for a call to process, for on_main_thread.
  void(CLAP_CALL* request_restart)(const clap_host* host);
  void(CLAP_CALL* request_process)(const clap_host* host);
  void(CLAP_CALL* request_callback)(const clap_host* host);
};

struct clap_plugin_descriptor {
  clap_version_t clap_version;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features;  // ends with a null pointer
};

// Event records. Every event starts with this header; `size` counts the whole record.
struct clap_event_header {
  std::uint32_t size;
  std::uint32_t time;  // the sample offset in the block
  std::uint16_t space_id;
  std::uint16_t type;
  std::uint32_t flags;
};

constexpr std::uint16_t kClapCoreEventSpace = 0;

// Header flags.
constexpr std::uint32_t kClapEventIsLive = 1u << 0;
constexpr std::uint32_t kClapEventDontRecord = 1u << 1;

// Event types of the core space that this plug-in reads or writes (note, modulation, transport and MIDI
// events have numbers of their own and are passed over).
constexpr std::uint16_t kClapEventParamValue = 5;
constexpr std::uint16_t kClapEventParamMod = 6;
constexpr std::uint16_t kClapEventParamGestureBegin = 7;
constexpr std::uint16_t kClapEventParamGestureEnd = 8;

struct clap_event_param_value {
  clap_event_header header;
  clap_id param_id;
  void* cookie;
  // The note, port, channel and key it addresses; -1 for all.
  std::int32_t note_id;
  std::int16_t port_index;
  std::int16_t channel;
  std::int16_t key;
  double value;
};

struct clap_event_param_gesture {
  clap_event_header header;
  clap_id param_id;
};

// What the host hands the plug-in: events sorted by time.
struct clap_input_events {
  void* ctx;
  std::uint32_t(CLAP_CALL* size)(const clap_input_events* list);
  const clap_event_header*(CLAP_CALL* get)(const clap_input_events* list, std::uint32_t index);
};

// Where the plug-in puts its own events, in time order; the host copies each. False when it could not.
struct clap_output_events {
  void* ctx;
  bool(CLAP_CALL* try_push)(const clap_output_events* list, const clap_event_header* event);
};

struct clap_audio_buffer {
  float** data32;
  double** data64;
  std::uint32_t channel_count;
  std::uint32_t latency;
  std::uint64_t constant_mask;
};

struct clap_event_transport;

struct clap_process {
  std::int64_t steady_time;  // -1 when the host keeps none
  std::uint32_t frames_count;
  const clap_event_transport* transport;  // null for a free-running host
  const clap_audio_buffer* audio_inputs;
  clap_audio_buffer* audio_outputs;
  std::uint32_t audio_inputs_count;
  std::uint32_t audio_outputs_count;
  const clap_input_events* in_events;
  const clap_output_events* out_events;
};

using clap_process_status = std::int32_t;
constexpr clap_process_status kClapProcessError = 0;
constexpr clap_process_status kClapProcessContinue = 1;
constexpr clap_process_status kClapProcessContinueIfNotQuiet = 2;
constexpr clap_process_status kClapProcessTail = 3;
constexpr clap_process_status kClapProcessSleep = 4;

struct clap_plugin {
  const clap_plugin_descriptor* desc;
  void* plugin_data;
  // Main thread, after create_plugin; false means the host destroys the plug-in.
  bool(CLAP_CALL* init)(const clap_plugin* plugin);
  // Main thread, deactivated.
  void(CLAP_CALL* destroy)(const clap_plugin* plugin);
  // Main thread: the rate and the range of block lengths until deactivate; may allocate.
  bool(CLAP_CALL* activate)(const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                            std::uint32_t max_frames_count);
  void(CLAP_CALL* deactivate)(const clap_plugin* plugin);
  // Audio thread, activated.
  bool(CLAP_CALL* start_processing)(const clap_plugin* plugin);
  void(CLAP_CALL* stop_processing)(const clap_plugin* plugin);
  void(CLAP_CALL* reset)(const clap_plugin* plugin);
  clap_process_status(CLAP_CALL* process)(const clap_plugin* plugin, const clap_process* process);
  // Any thread, from init on.
  const void*(CLAP_CALL* get_extension)(const clap_plugin* plugin, const char* id);
  // Main thread, after the plug-in's request_callback.
  void(CLAP_CALL* on_main_thread)(const clap_plugin* plugin);
};

// The factory's id for the library's get_factory.
constexpr char kClapPluginFactoryId[] = "clap.plugin-factory";

// Every function any thread.
struct clap_plugin_factory {
  std::uint32_t(CLAP_CALL* get_plugin_count)(const clap_plugin_factory* factory);
  const clap_plugin_descriptor*(CLAP_CALL* get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                                  std::uint32_t index);
  // The plug-in must not call the host back from here; init may.
  const clap_plugin*(CLAP_CALL* create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                               const char* plugin_id);
};

// The library's one exported symbol, a record named clap_entry. init comes first and deinit last; every
// function is safe on any thread.
struct clap_plugin_entry {
  clap_version_t clap_version;
  bool(CLAP_CALL* init)(const char* plugin_path);
  void(CLAP_CALL* deinit)();
  const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

// The state's streams. read answers the bytes read, 0 at the end, -1 on an error; write the bytes written or
// -1. Either may move fewer bytes than asked.
struct clap_istream {
  void* ctx;
  std::int64_t(CLAP_CALL* read)(const clap_istream* stream, void* buffer, std::uint64_t size);
};

struct clap_ostream {
  void* ctx;
  std::int64_t(CLAP_CALL* write)(const clap_ostream* stream, const void* buffer, std::uint64_t size);
};

// The layouts a host built by another compiler reads: pointers are 8 bytes on 64-bit systems and 4 on 32-bit
// Windows, where a double and a 64-bit integer are aligned to 8 inside a record just the same.
constexpr std::size_t kClapPointer = sizeof(void*);
static_assert(sizeof(clap_version_t) == 12);
static_assert(offsetof(clap_host, host_data) == (kClapPointer == 8 ? 16 : 12));
static_assert(sizeof(clap_host) == (kClapPointer == 8 ? 88 : 48));
static_assert(offsetof(clap_plugin_descriptor, id) == (kClapPointer == 8 ? 16 : 12));
static_assert(sizeof(clap_plugin_descriptor) == (kClapPointer == 8 ? 88 : 48));
static_assert(sizeof(clap_event_header) == 16);
static_assert(offsetof(clap_event_param_value, param_id) == 16);
static_assert(offsetof(clap_event_param_value, cookie) == (kClapPointer == 8 ? 24 : 20));
static_assert(offsetof(clap_event_param_value, note_id) == (kClapPointer == 8 ? 32 : 24));
static_assert(offsetof(clap_event_param_value, value) == (kClapPointer == 8 ? 48 : 40));
static_assert(sizeof(clap_event_param_value) == (kClapPointer == 8 ? 56 : 48));
static_assert(sizeof(clap_event_param_gesture) == 20);
static_assert(offsetof(clap_audio_buffer, channel_count) == 2 * kClapPointer);
static_assert(offsetof(clap_audio_buffer, constant_mask) == 2 * kClapPointer + 8);
static_assert(sizeof(clap_audio_buffer) == 2 * kClapPointer + 16);
static_assert(offsetof(clap_process, frames_count) == 8);
static_assert(offsetof(clap_process, transport) == (kClapPointer == 8 ? 16 : 12));
static_assert(offsetof(clap_process, audio_inputs_count) == (kClapPointer == 8 ? 40 : 24));
static_assert(sizeof(clap_process) == (kClapPointer == 8 ? 64 : 40));
static_assert(sizeof(clap_plugin) == 12 * kClapPointer);
static_assert(sizeof(clap_plugin_factory) == 3 * kClapPointer);
static_assert(offsetof(clap_plugin_entry, init) == (kClapPointer == 8 ? 16 : 12));
