// The test's own JACK client: two outputs that play a known signal into the program under test and two inputs that
// record what comes back, the recording starting in the very period the signal starts. It also counts the xruns the
// server reports.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

// Made and asked on the test's thread; the process callback runs on JACK's.
class JackTestClient {
 public:
  // Opens a client on the server JACK_DEFAULT_SERVER names and activates it; throws std::runtime_error.
  explicit JackTestClient(const std::string& name = "tester");
  ~JackTestClient();
  JackTestClient(const JackTestClient&) = delete;
  JackTestClient& operator=(const JackTestClient&) = delete;

  jack_client_t* handle() const { return client; }
  std::string portName(const char* shortName) const;
  // Whether a port of that full name exists, once it does, waiting at most `seconds`.
  bool waitForPort(const std::string& name, double seconds) const;
  // Whether the port is gone, waiting at most `seconds`.
  bool waitForNoPort(const std::string& name, double seconds) const;
  void connect(const std::string& from, const std::string& to);
  std::vector<std::string> connections(const std::string& port) const;

  // Plays the two channels (of the same length) from the next period on, and records `recordFrames` from that
  // period on; waitUntilRecorded() waits (bounded) until the recording is full.
  void playAndRecord(const std::vector<float>& left, const std::vector<float>& right, std::size_t recordFrames);
  // The same from the first period after JACK's buffer size changes to `frames`, which this asks for: every client
  // has heard of the change before that period, so a program that resets on it starts afresh there. Answers
  // jack_set_buffer_size's result.
  int playAndRecordAfterResize(const std::vector<float>& left, const std::vector<float>& right,
                               std::size_t recordFrames, jack_nframes_t frames);
  bool waitUntilRecorded(double seconds) const;
  const std::vector<float>& recorded(int channel) const { return recording[static_cast<std::size_t>(channel)]; }
  // The largest magnitude that reached the inputs since the last call, and clears it.
  float takePeak();

  std::uint32_t xrunCount() const { return xruns.load(); }
  jack_nframes_t bufferSize() const { return jack_get_buffer_size(client); }

 private:
  static int onProcess(jack_nframes_t frames, void* self);
  static int onXrun(void* self);
  static int onBufferSize(jack_nframes_t frames, void* self);
  void prepare(const std::vector<float>& left, const std::vector<float>& right, std::size_t recordFrames);

  jack_client_t* client = nullptr;
  jack_port_t* outputs[2] = {};
  jack_port_t* inputs[2] = {};
  std::vector<float> signal[2];
  std::vector<float> recording[2];
  std::atomic<bool> armed{false};
  std::atomic<bool> full{false};
  std::atomic<bool> armOnResize{false};
  std::atomic<std::uint32_t> xruns{0};
  std::atomic<float> peak{0.0f};
  std::size_t played = 0;    // audio thread, once armed
  std::size_t recordedFrames = 0;
};
