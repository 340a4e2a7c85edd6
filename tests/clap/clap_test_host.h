// A CLAP host of our own for tests: loads a .clap library (dlopen, or LoadLibrary on Windows), takes its
// factory from clap_entry and drives plug-ins only through the binary interface. It offers the extensions a
// host like Qtractor offers (params, state, log, thread-check, timer-support, posix-fd-support), or none at
// all, as Qtractor's scanner does, and records every call the plug-in makes back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "clap_abi.h"
#include "clap_extensions.h"

namespace clap_test {

// Parameter events the host sends, in time order.
class InputEvents {
 public:
  void value(std::uint32_t time, clap_id id, double value);
  void gesture(std::uint32_t time, clap_id id, bool begin);
  // Any other event of the core space, of `size` bytes, which the plug-in must pass over.
  void other(std::uint32_t time, std::uint16_t type, std::uint32_t size);
  void clear() { events.clear(); }
  const clap_input_events* list() const { return &record; }

 private:
  static std::uint32_t CLAP_CALL size(const clap_input_events* list);
  static const clap_event_header* CLAP_CALL get(const clap_input_events* list, std::uint32_t index);

  // Each event's bytes, kept in 8-byte words so that every record is aligned.
  std::vector<std::vector<std::uint64_t>> events;
  clap_input_events record{this, size, get};
};

// What the plug-in pushes: copies of its events.
class OutputEvents {
 public:
  struct Event {
    std::uint16_t type;
    std::uint32_t time;
    std::uint32_t flags;
    clap_id id;
    double value;  // value events only
  };
  std::vector<Event> events;
  const clap_output_events* list() const { return &record; }

 private:
  static bool CLAP_CALL tryPush(const clap_output_events* list, const clap_event_header* event);
  clap_output_events record{this, tryPush};
};

// A byte stream to save into, taking at most `chunk` bytes a call, as a host may.
class MemoryOut {
 public:
  explicit MemoryOut(std::uint64_t chunk = ~std::uint64_t{0}) : chunk(chunk) {}
  std::vector<std::uint8_t> bytes;
  const clap_ostream* stream() const { return &record; }

 private:
  static std::int64_t CLAP_CALL write(const clap_ostream* stream, const void* buffer, std::uint64_t size);
  std::uint64_t chunk;
  clap_ostream record{this, write};
};

// A byte stream to load from, giving at most `chunk` bytes a call; -1 after `failAfter` bytes, if set.
class MemoryIn {
 public:
  explicit MemoryIn(std::vector<std::uint8_t> bytes, std::uint64_t chunk = ~std::uint64_t{0},
                    std::int64_t failAfter = -1)
      : bytes(std::move(bytes)), chunk(chunk), failAfter(failAfter) {}
  const clap_istream* stream() const { return &record; }

 private:
  static std::int64_t CLAP_CALL read(const clap_istream* stream, void* buffer, std::uint64_t size);
  std::vector<std::uint8_t> bytes;
  std::uint64_t chunk;
  std::int64_t failAfter;
  std::size_t position = 0;
  clap_istream record{this, read};
};

class ClapTestHost {
 public:
  // Loads the library and calls clap_entry.init; throws std::runtime_error when that fails. `extensions`:
  // whether the host offers any extension at all.
  explicit ClapTestHost(const std::string& libraryPath, bool extensions = true);
  // Destroys a plug-in still alive, calls deinit and unloads the library.
  ~ClapTestHost();
  ClapTestHost(const ClapTestHost&) = delete;
  ClapTestHost& operator=(const ClapTestHost&) = delete;

  const clap_plugin_entry& entry() const { return *entryRecord; }
  const clap_plugin_factory& factory() const { return *factoryRecord; }

  // Creates and initialises the plug-in of `id` (the factory's first by default); null when either fails.
  const clap_plugin* create(const char* id = nullptr);
  void destroy();
  const clap_plugin* plugin() const { return instance; }
  template <typename T>
  const T* extension(const char* id) const {
    return static_cast<const T*>(instance->get_extension(instance, id));
  }

  // Activates and starts processing; then process calls with stereo buffers of `frames`, in place or not.
  bool start(double sampleRate, std::uint32_t maxFrames = 4096);
  void stop();
  clap_process_status process(const float* const* in, float* const* out, std::uint32_t frames,
                              const InputEvents& events, OutputEvents& output);

  clap_host record;
  // What the plug-in asked of the host.
  int flushRequests = 0, processRequests = 0, callbackRequests = 0, restartRequests = 0, dirtyMarks = 0;
  std::vector<std::string> logged;
  struct Timer {
    clap_id id;
    std::uint32_t period;
  };
  std::vector<Timer> timers;
  std::vector<int> fds;
  // The sizes the plug-in asked its window to take, and whether the host grants them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
  bool grantResize = true;
  // Calls the plug-in made on a thread other than the one that built the host, where the call must come from
  // the main thread.
  int offMainThread = 0;

 private:
  static const void* CLAP_CALL getExtension(const clap_host* host, const char* id);
  static ClapTestHost& of(const clap_host* host) { return *static_cast<ClapTestHost*>(host->host_data); }
  void checkMainThread();

  void* library = nullptr;
  const clap_plugin_entry* entryRecord = nullptr;
  const clap_plugin_factory* factoryRecord = nullptr;
  const clap_plugin* instance = nullptr;
  bool extensions;
  bool active = false;
  clap_id nextTimer = 1;
  std::uintptr_t mainThread;

  clap_host_params params;
  clap_host_state state;
  clap_host_log log;
  clap_host_thread_check threadCheck;
  clap_host_timer_support timerSupport;
  clap_host_posix_fd_support fdSupport;
  clap_host_gui gui;
};

}  // namespace clap_test
