/*
 * Plays the host's side of CLAP for tests: a plug-in library is loaded, its factory fetched, and a
 * plug-in created, activated, run and torn down in that order. The tables of callbacks given to
 * the plug-in carry a pointer back to their C++ object, and the static functions and lambdas cast
 * it back to reach the object's state. Events and saved state pass through small in-memory queues
 * and streams, which keep what was exchanged for the test to look at. Callbacks that belong on the
 * main thread are compared with the thread that built the host, and strays are counted rather than
 * refused.
 */
#include "clap_test_host.h"

#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace clap_test {

namespace {

#if defined(_WIN32)
void* openLibrary(const std::string& path) { return LoadLibraryA(path.c_str()); }
void* findSymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::uintptr_t currentThread() { return GetCurrentThreadId(); }
#else
// RTLD_NOW resolves the library's symbols at load, so an unresolved one gives null here and an
// exception in the constructor rather than a failure in the middle of a test.
void* openLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(void* library, const char* name) { return dlsym(library, name); }
void closeLibrary(void* library) { dlclose(library); }
std::uintptr_t currentThread() { return static_cast<std::uintptr_t>(pthread_self()); }
#endif

// Copies an event record into zeroed 8-byte words, rounding its size up: a record of 20 bytes
// takes (20 + 7) / 8 = 3 words, and the last 4 bytes stay zero.
template <typename T>
std::vector<std::uint64_t> wordsOf(const T& event) {
  std::vector<std::uint64_t> words((sizeof event + 7) / 8);
  std::memcpy(words.data(), &event, sizeof event);
  return words;
}

}  // namespace

// Events are appended as they come and are not sorted, so a test must add them in rising time to
// keep the order CLAP asks for.
void InputEvents::value(std::uint32_t time, clap_id id, double value) {
  clap_event_param_value event{};
  event.header = {sizeof event, time, kClapCoreEventSpace, kClapEventParamValue, 0};
  event.param_id = id;
  // In CLAP -1 is the wildcard: the change is for the parameter as a whole, not for one note,
  // port, channel or key.
  event.note_id = -1;
  event.port_index = event.channel = event.key = -1;
  event.value = value;
  events.push_back(wordsOf(event));
}

void InputEvents::gesture(std::uint32_t time, clap_id id, bool begin) {
  clap_event_param_gesture event{};
  event.header = {sizeof event, time, kClapCoreEventSpace,
                  begin ? kClapEventParamGestureBegin : kClapEventParamGestureEnd, 0};
  event.param_id = id;
  events.push_back(wordsOf(event));
}

void InputEvents::other(std::uint32_t time, std::uint16_t type, std::uint32_t size) {
  // Rounded up plus one spare word: a size of 20 gives 3 + 1 = 4 words. The bytes after the header
  // are zero, and the header still states the size that was asked for.
  std::vector<std::uint64_t> words((size + 7) / 8 + 1, 0);
  const clap_event_header header = {size, time, kClapCoreEventSpace, type, 0};
  std::memcpy(words.data(), &header, sizeof header);
  events.push_back(words);
}

std::uint32_t CLAP_CALL InputEvents::size(const clap_input_events* list) {
  return static_cast<std::uint32_t>(static_cast<const InputEvents*>(list->ctx)->events.size());
}

// Reads the stored words back as an event header; an index past the end gives null. The pointer
// leads into the queue's own storage, so it must not be used after clear().
const clap_event_header* CLAP_CALL InputEvents::get(const clap_input_events* list, std::uint32_t index) {
  const auto& events = static_cast<const InputEvents*>(list->ctx)->events;
  return index < events.size() ? reinterpret_cast<const clap_event_header*>(events[index].data()) : nullptr;
}

bool CLAP_CALL OutputEvents::tryPush(const clap_output_events* list, const clap_event_header* event) {
  auto& self = *static_cast<OutputEvents*>(list->ctx);
  // The event belongs to the plug-in and may be gone after this call, so its fields are copied.
  // Types without a parameter keep the invalid id and the value 0.
  Event copy{event->type, event->time, event->flags, kClapInvalidId, 0.0};
  // The stated size is checked before the cast, so that a record too short for its type is noted
  // by its header alone and not read past its end.
  if (event->type == kClapEventParamValue && event->size >= sizeof(clap_event_param_value)) {
    const auto* change = reinterpret_cast<const clap_event_param_value*>(event);
    copy.id = change->param_id;
    copy.value = change->value;
  } else if ((event->type == kClapEventParamGestureBegin || event->type == kClapEventParamGestureEnd) &&
             event->size >= sizeof(clap_event_param_gesture)) {
    copy.id = reinterpret_cast<const clap_event_param_gesture*>(event)->param_id;
  }
  self.events.push_back(copy);
  // The queue grows as needed, so the plug-in is never told that it is full.
  return true;
}

// Takes the smaller of size and chunk and returns that count. With a chunk of 4, a write of 10
// bytes stores 4, and the plug-in must call again with the other 6.
std::int64_t CLAP_CALL MemoryOut::write(const clap_ostream* stream, const void* buffer, std::uint64_t size) {
  auto& self = *static_cast<MemoryOut*>(stream->ctx);
  const std::uint64_t taken = size < self.chunk ? size : self.chunk;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  self.bytes.insert(self.bytes.end(), bytes, bytes + taken);
  return static_cast<std::int64_t>(taken);
}

std::int64_t CLAP_CALL MemoryIn::read(const clap_istream* stream, void* buffer, std::uint64_t size) {
  auto& self = *static_cast<MemoryIn*>(stream->ctx);
  // Tested only at the start of a call, and before the end of the data. With failAfter 5 and chunk
  // 4, two reads give 4 bytes each if there are enough, and the third returns -1. A failAfter of 0
  // fails the first read.
  if (self.failAfter >= 0 && self.position >= static_cast<std::size_t>(self.failAfter)) return -1;
  // What is handed out is the least of the bytes left, the size asked for and the chunk. Zero
  // tells the plug-in that the stream has ended.
  std::uint64_t left = self.bytes.size() - self.position;
  if (size < left) left = size;
  if (self.chunk < left) left = self.chunk;
  if (left == 0) return 0;
  std::memcpy(buffer, self.bytes.data() + self.position, left);
  self.position += left;
  return static_cast<std::int64_t>(left);
}

// The thread that runs this constructor becomes the main thread for all later checks. The tables
// are filled before the library is loaded, so they are complete when create() hands the host
// record to a plug-in.
ClapTestHost::ClapTestHost(const std::string& libraryPath, bool extensions)
    : extensions(extensions), mainThread(currentThread()) {
  // The second field is the host_data that of() turns back into this object; the lambdas capture
  // nothing because they must convert to plain C function pointers.
  record = clap_host{kClapVersion, this, "Resonance test host", "The Resonance project", "", "1",
                     getExtension,
                     [](const clap_host* host) { ++of(host).restartRequests; },
                     [](const clap_host* host) { ++of(host).processRequests; },
                     [](const clap_host* host) { ++of(host).callbackRequests; }};
  params = {[](const clap_host* host, std::uint32_t) { of(host).checkMainThread(); },
            [](const clap_host* host, clap_id, std::uint32_t) { of(host).checkMainThread(); },
            [](const clap_host* host) { ++of(host).flushRequests; }};
  state = {[](const clap_host* host) {
    of(host).checkMainThread();
    ++of(host).dirtyMarks;
  }};
  log = {[](const clap_host* host, std::int32_t, const char* message) { of(host).logged.push_back(message); }};
  // Any thread but the main one counts as the audio thread. A test that calls process() from the
  // thread that built the host is therefore reported as being on the main thread.
  threadCheck = {[](const clap_host* host) { return currentThread() == of(host).mainThread; },
                 [](const clap_host* host) { return currentThread() != of(host).mainThread; }};
  // Registering only records the timer and its period. Ids count up from 1 and are not reused
  // after a timer is removed.
  timerSupport = {[](const clap_host* host, std::uint32_t period, clap_id* id) {
                    ClapTestHost& self = of(host);
                    self.checkMainThread();
                    *id = self.nextTimer++;
                    self.timers.push_back({*id, period});
                    return true;
                  },
                  [](const clap_host* host, clap_id id) {
                    ClapTestHost& self = of(host);
                    self.checkMainThread();
                    for (auto t = self.timers.begin(); t != self.timers.end(); ++t)
                      if (t->id == id) {
                        // Erasing invalidates the iterator, so the loop must be left at once.
                        self.timers.erase(t);
                        return true;
                      }
                    return false;
                  }};
  // Descriptors are recorded without their flags, so the modify callback below has nothing to
  // update and accepts any descriptor.
  fdSupport = {[](const clap_host* host, int fd, std::uint32_t) {
                 of(host).checkMainThread();
                 of(host).fds.push_back(fd);
                 return true;
               },
               [](const clap_host* host, int, std::uint32_t) {
                 of(host).checkMainThread();
                 return true;
               },
               [](const clap_host* host, int fd) {
                 ClapTestHost& self = of(host);
                 self.checkMainThread();
                 for (auto f = self.fds.begin(); f != self.fds.end(); ++f)
                   if (*f == fd) {
                     self.fds.erase(f);
                     return true;
                   }
                 return false;
               }};
  gui = {[](const clap_host*) {},
         [](const clap_host* host, std::uint32_t width, std::uint32_t height) {
           // The request is recorded whether or not it is granted; the answer is the test's
           // grantResize.
           ClapTestHost& self = of(host);
           self.resizeRequests.emplace_back(width, height);
           return self.grantResize;
         },
         [](const clap_host*) { return false; }, [](const clap_host*) { return false; },
         [](const clap_host*, bool) {}};

  library = openLibrary(libraryPath);
  if (!library) throw std::runtime_error("cannot load " + libraryPath);
  entryRecord = static_cast<const clap_plugin_entry*>(findSymbol(library, "clap_entry"));
  if (!entryRecord) throw std::runtime_error("no clap_entry in " + libraryPath);
  if (!entryRecord->init(libraryPath.c_str())) throw std::runtime_error("clap_entry.init failed");
  factoryRecord = static_cast<const clap_plugin_factory*>(entryRecord->get_factory(kClapPluginFactoryId));
  if (!factoryRecord) throw std::runtime_error("no plug-in factory");
}

// The order matters: the plug-in's code and the entry record live in the library, so the plug-in
// goes first, then deinit is called, and the library is unloaded last.
ClapTestHost::~ClapTestHost() {
  destroy();
  if (entryRecord) entryRecord->deinit();
  if (library) closeLibrary(library);
}

void ClapTestHost::checkMainThread() {
  if (currentThread() != mainThread) ++offMainThread;
}

const void* CLAP_CALL ClapTestHost::getExtension(const clap_host* host, const char* id) {
  ClapTestHost& self = of(host);
  // A host built without extensions answers null to every id, just as it does to an unknown one.
  if (!self.extensions || !id) return nullptr;
  if (std::strcmp(id, kClapExtParams) == 0) return &self.params;
  if (std::strcmp(id, kClapExtState) == 0) return &self.state;
  if (std::strcmp(id, kClapExtLog) == 0) return &self.log;
  if (std::strcmp(id, kClapExtThreadCheck) == 0) return &self.threadCheck;
  if (std::strcmp(id, kClapExtTimerSupport) == 0) return &self.timerSupport;
  if (std::strcmp(id, kClapExtPosixFdSupport) == 0) return &self.fdSupport;
  if (std::strcmp(id, kClapExtGui) == 0) return &self.gui;
  return nullptr;
}

// A plug-in still alive is destroyed first, as the host holds one at a time. If init fails,
// destroy() clears the instance, so the caller gets null.
const clap_plugin* ClapTestHost::create(const char* id) {
  destroy();
  if (!id) {
    const clap_plugin_descriptor* descriptor = factoryRecord->get_plugin_descriptor(factoryRecord, 0);
    if (!descriptor) return nullptr;
    id = descriptor->id;
  }
  instance = factoryRecord->create_plugin(factoryRecord, &record, id);
  if (instance && !instance->init(instance)) destroy();
  return instance;
}

void ClapTestHost::destroy() {
  if (!instance) return;
  stop();
  instance->destroy(instance);
  instance = nullptr;
}

// Needs a plug-in from create(). One already active is stopped first, so a test can start again
// with another sample rate or block size.
bool ClapTestHost::start(double sampleRate, std::uint32_t maxFrames) {
  stop();
  if (!instance->activate(instance, sampleRate, 1, maxFrames)) return false;
  // Set as soon as activation succeeds, so that stop() still deactivates the plug-in when
  // start_processing returns false.
  active = true;
  return instance->start_processing(instance);
}

// Undoes start() in reverse, since CLAP wants processing stopped before deactivation. Without an
// active plug-in it does nothing, which lets start() and destroy() call it freely.
void ClapTestHost::stop() {
  if (!active) return;
  instance->stop_processing(instance);
  instance->deactivate(instance);
  active = false;
}

clap_process_status ClapTestHost::process(const float* const* in, float* const* out, std::uint32_t frames,
                                          const InputEvents& events, OutputEvents& output) {
  // The buffer record has one pointer type for inputs and outputs, hence the cast. Passing the
  // same channel pointers as in and out gives processing in place.
  float* inputs[2] = {const_cast<float*>(in[0]), const_cast<float*>(in[1])};
  float* outputs[2] = {out[0], out[1]};
  const clap_audio_buffer input = {inputs, nullptr, 2, 0, 0};
  clap_audio_buffer outputBuffer = {outputs, nullptr, 2, 0, 0};
  clap_process call{};
  // In CLAP -1 means that the host has no steady sample clock to offer.
  call.steady_time = -1;
  call.frames_count = frames;
  call.audio_inputs = &input;
  call.audio_outputs = &outputBuffer;
  call.audio_inputs_count = 1;
  call.audio_outputs_count = 1;
  call.in_events = events.list();
  call.out_events = output.list();
  return instance->process(instance, &call);
}

}  // namespace clap_test
