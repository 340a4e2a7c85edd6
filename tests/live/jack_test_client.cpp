/*
 * Plays a known stereo signal through JACK and records the answer, passing data between the test's
 * thread and JACK's process thread under atomic flags. The test's thread fills the signal and
 * recording vectors while playback is disarmed, then `armed` goes up, either directly or from the
 * buffer size callback. From then on each process callback copies one period out and one in, until
 * `full` says the recording has its length. The vectors and counters have no lock of their own:
 * the flags decide which thread may touch them, so the order of the stores matters.
 */
#include "jack_test_client.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// `ms` must stay below 1000: it goes into the nanosecond field alone, and nanosleep refuses a
// billion or more there.
void pauseMs(int ms) {
  timespec wait{0, ms * 1'000'000L};
  nanosleep(&wait, nullptr);
}

void quiet(const char*) {}

}  // namespace

JackTestClient::JackTestClient(const std::string& name) {
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  jack_status_t status{};
  client = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (client == nullptr) throw std::runtime_error("the test cannot open a JACK client");
  const char* names[] = {"out_1", "out_2", "in_1", "in_2"};
  for (int i = 0; i < 2; ++i) {
    outputs[i] = jack_port_register(client, names[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    inputs[i] = jack_port_register(client, names[i + 2], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  }
  // JACK takes callbacks only while the client is inactive, so they are set before jack_activate.
  jack_set_process_callback(client, onProcess, this);
  jack_set_xrun_callback(client, onXrun, this);
  jack_set_buffer_size_callback(client, onBufferSize, this);
  if (jack_activate(client) != 0) throw std::runtime_error("the test cannot activate its JACK client");
}

JackTestClient::~JackTestClient() {
  jack_deactivate(client);
  jack_client_close(client);
}

// Asks JACK for the client's name, since the server may have altered the requested one to keep it
// unique.
std::string JackTestClient::portName(const char* shortName) const {
  return std::string(jack_get_client_name(client)) + ":" + shortName;
}

// Counts only the 20 ms sleeps. With `seconds` at 0 the loop is skipped and the last line looks
// exactly once.
bool JackTestClient::waitForPort(const std::string& name, double seconds) const {
  for (int waited = 0; waited < seconds * 1000; waited += 20) {
    if (jack_port_by_name(client, name.c_str()) != nullptr) return true;
    pauseMs(20);
  }
  return jack_port_by_name(client, name.c_str()) != nullptr;
}

bool JackTestClient::waitForNoPort(const std::string& name, double seconds) const {
  for (int waited = 0; waited < seconds * 1000; waited += 20) {
    if (jack_port_by_name(client, name.c_str()) == nullptr) return true;
    pauseMs(20);
  }
  return jack_port_by_name(client, name.c_str()) == nullptr;
}

void JackTestClient::connect(const std::string& from, const std::string& to) {
  if (jack_connect(client, from.c_str(), to.c_str()) != 0) {
    throw std::runtime_error("the test cannot connect " + from + " to " + to);
  }
}

std::vector<std::string> JackTestClient::connections(const std::string& port) const {
  std::vector<std::string> list;
  jack_port_t* p = jack_port_by_name(client, port.c_str());
  if (p == nullptr) return list;
  const char** names = jack_port_get_all_connections(client, p);
  // JACK answers null for a port without connections, so that case and an unknown port both give
  // an empty list.
  if (names == nullptr) return list;
  for (const char** n = names; *n != nullptr; ++n) list.emplace_back(*n);
  jack_free(static_cast<void*>(names));
  std::sort(list.begin(), list.end());
  return list;
}

void JackTestClient::prepare(const std::vector<float>& left, const std::vector<float>& right,
                             std::size_t recordFrames) {
  armed.store(false);
  // A callback that saw it armed a moment ago has finished within a period; then it reads none of these.
  pauseMs(100);
  signal[0] = left;
  signal[1] = right;
  recording[0].assign(recordFrames, 0.0f);
  recording[1].assign(recordFrames, 0.0f);
  played = 0;
  recordedFrames = 0;
  full.store(false);
}

void JackTestClient::playAndRecord(const std::vector<float>& left, const std::vector<float>& right,
                                   std::size_t recordFrames) {
  prepare(left, right, recordFrames);
  armed.store(true);
}

int JackTestClient::playAndRecordAfterResize(const std::vector<float>& left, const std::vector<float>& right,
                                             std::size_t recordFrames, jack_nframes_t frames) {
  prepare(left, right, recordFrames);
  armOnResize.store(true);
  return jack_set_buffer_size(client, frames);
}

int JackTestClient::onBufferSize(jack_nframes_t, void* self) {
  auto* me = static_cast<JackTestClient*>(self);
  // The exchange uses the request up, so a later change of size does not arm the client again.
  if (me->armOnResize.exchange(false)) me->armed.store(true, std::memory_order_release);
  return 0;
}

bool JackTestClient::waitUntilRecorded(double seconds) const {
  for (int waited = 0; waited < seconds * 1000 && !full.load(); waited += 20) pauseMs(20);
  return full.load();
}

float JackTestClient::takePeak() { return peak.exchange(0.0f); }

int JackTestClient::onProcess(jack_nframes_t frames, void* self) {
  auto* me = static_cast<JackTestClient*>(self);
  float* out[2];
  const float* in[2];
  for (int c = 0; c < 2; ++c) {
    out[c] = static_cast<float*>(jack_port_get_buffer(me->outputs[c], frames));
    in[c] = static_cast<const float*>(jack_port_get_buffer(me->inputs[c], frames));
    // JACK does not clear output buffers; the silence covers idle periods and the rest of a period
    // in which the signal ends.
    std::fill(out[c], out[c] + frames, 0.0f);
  }
  float loudest = me->peak.load(std::memory_order_relaxed);
  for (int c = 0; c < 2; ++c) {
    for (jack_nframes_t i = 0; i < frames; ++i) loudest = std::max(loudest, std::fabs(in[c][i]));
  }
  me->peak.store(loudest, std::memory_order_relaxed);
  // Acquire pairs with the store that armed the client and makes the new vectors visible here.
  // Once the recording is full the output is silent too, so a longer signal is cut off.
  if (!me->armed.load(std::memory_order_acquire) || me->full.load(std::memory_order_relaxed)) return 0;
  for (int c = 0; c < 2; ++c) {
    // With 1000 frames of signal and periods of 256, the fourth period has start 768 and n 232,
    // leaving 24 zeros; in the fifth, `played` is 1024, start is held at 1000 and n is 0.
    const std::size_t start = std::min(me->played, me->signal[c].size());
    const std::size_t n = std::min<std::size_t>(frames, me->signal[c].size() - start);
    std::copy(me->signal[c].begin() + static_cast<long>(start), me->signal[c].begin() + static_cast<long>(start + n),
              out[c]);
    // recordedFrames is held to the recording's size below, so this unsigned subtraction cannot
    // wrap.
    const std::size_t m = std::min<std::size_t>(frames, me->recording[c].size() - me->recordedFrames);
    std::copy(in[c], in[c] + m, me->recording[c].begin() + static_cast<long>(me->recordedFrames));
  }
  me->played += frames;
  me->recordedFrames = std::min(me->recordedFrames + frames, me->recording[0].size());
  // Release publishes the samples to waitUntilRecorded(); later callbacks return before they touch
  // the recording.
  if (me->recordedFrames == me->recording[0].size()) me->full.store(true, std::memory_order_release);
  return 0;
}

int JackTestClient::onXrun(void* self) {
  static_cast<JackTestClient*>(self)->xruns.fetch_add(1);
  return 0;
}
