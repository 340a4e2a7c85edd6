// A JACK client that runs a VST 2 effect in JACK's process callback: audio ports in_1 ... in_N and
// out_1 ... out_M, the effect called with JACK's own block size. A change of JACK's buffer size or sample
// rate is handled as a host handles one: the effect is switched off, told the new size or rate and switched on
// again, while the callback passes silence.
#pragma once

#include <jack/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host_context.h"
#include "plugin_instance.h"

// Constructed, started, connected and destroyed on the main thread. The process callback runs on JACK's audio
// thread and the change callbacks on JACK's notification thread; `dispatcherMutex` keeps the notification
// thread's dispatcher calls from meeting the main thread's.
class JackClient {
 public:
  // Opens a client called `name` on the server JACK_DEFAULT_SERVER names (else the default one), never starting
  // a server, with JACK's own messages kept off the terminal. Throws HostError in one line when there is no
  // server or it refuses the client.
  JackClient(const std::string& name, PluginInstance& plugin, HostContext& context);
  // Deactivates the client, unregisters its ports and closes it.
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // The name JACK gave the client; JACK renames a client whose name is taken ("Resonance-01").
  const std::string& clientName() const { return name; }
  double sampleRate() const { return rate; }
  int bufferSize() const { return blockSize; }

  // Registers the ports and activates the client. The effect must already be switched on, at sampleRate() and
  // bufferSize().
  void start();

  // Connects the inputs from `source` and the outputs to `destination`: a client's name (its first audio ports
  // of that direction, in JACK's order), a port's name (every channel to that one port), or empty for the
  // system's physical capture and playback ports. Channel c takes port c, or the last one where there are fewer.
  // Throws HostError naming what is not there.
  void connectInputs(const std::string& source);
  void connectOutputs(const std::string& destination);

  // Set from JACK's threads, read by the main thread.
  bool serverGone() const { return gone.load(std::memory_order_acquire); }
  std::uint32_t xrunCount() const { return xruns.load(std::memory_order_relaxed); }

  // Held by the main thread around its own dispatcher calls (the editor's idle, reading values) while the client
  // runs.
  std::mutex& dispatcherMutex() { return dispatcher; }

 private:
  enum Gate : int { kClosed, kOpen, kRunning };

  static int onProcess(std::uint32_t frames, void* self);
  static int onBufferSize(std::uint32_t frames, void* self);
  static int onSampleRate(std::uint32_t rate, void* self);
  static int onXrun(void* self);
  static void onShutdown(jack_status_t code, const char* reason, void* self);

  // Audio thread.
  void process(std::uint32_t frames);
  void silence(std::uint32_t frames);
  // Any thread but the audio thread: waits (bounded) until the callback is outside the effect, then keeps it out.
  void closeGate();
  void openGate() { gate.store(kOpen, std::memory_order_release); }
  // Notification thread, under the dispatcher mutex.
  void reconfigure(double newRate, int newBlockSize);
  void sizeBuffers();
  std::vector<std::string> portsFor(const std::string& named, bool sources) const;

  PluginInstance& plugin;
  HostContext& context;  // its time info is written by the audio thread alone
  jack_client_t* client = nullptr;
  std::string name;
  double rate = 0.0;
  int blockSize = 0;
  bool active = false;
  bool stopping = false;  // under the dispatcher mutex: no change reopens the gate once the client is ending

  std::vector<jack_port_t*> inputPorts;
  std::vector<jack_port_t*> outputPorts;
  // The inputs are copied before the effect sees them: a JACK input buffer may be another client's output, which
  // an effect that writes into its inputs would spoil. Sized on the main or notification thread, gate closed.
  std::vector<std::vector<float>> inputCopies;
  std::vector<float*> inputPointers;
  std::vector<float*> outputPointers;
  std::uint32_t capacity = 0;  // frames the copies hold

  std::atomic<int> gate{kClosed};
  std::atomic<bool> gone{false};
  std::atomic<std::uint32_t> xruns{0};
  double transport = 0.0;  // audio thread: frames run since the start, for the effect's time info
  std::mutex dispatcher;
};
