/*
 * Runs a plug-in as a JACK client: it registers one port for each input and output, processes each
 * period in JACK's callback and connects the ports on request. An atomic gate with open, running
 * and closed states stands between the audio callback and the threads that change things: the
 * callback never waits and plays silence if it finds the gate closed, while the other side waits
 * for a running period to end. Changes of rate or block size also hold the dispatcher mutex. The
 * client has to be constructed and then started before periods arrive.
 */
#include "jack_client.h"

#include <jack/jack.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_error.h"
#include "text_format.h"

namespace {

// How long a closing gate waits for a running callback: many periods of any size JACK offers.
constexpr int kGateWaitRounds = 20000;
// 20000 rounds of 100 microseconds make a wait of at least two seconds.
constexpr long kGateWaitNs = 100'000;

void quiet(const char*) {}


// Takes over an array that JACK allocated and that ends with a null pointer. The names are copied
// before the array is freed, and a null array, JACK's way of saying that nothing matched, gives an
// empty list.
std::vector<std::string> takeNames(const char** names) {
  std::vector<std::string> list;
  if (names == nullptr) return list;
  for (const char** n = names; *n != nullptr; ++n) list.emplace_back(*n);
  jack_free(static_cast<void*>(names));
  return list;
}

// A client's name as a JACK port pattern (an extended regular expression) matches only itself.
std::string literalPattern(const std::string& text) {
  // For example, "a.b (1)" becomes "a\.b \(1\)", so the dot and the parentheses lose their special
  // meaning.
  std::string pattern;
  for (const char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

std::string openFailure(jack_status_t status, const std::string& name) {
  // The status is a set of bits and several can be on at once, so the order of these tests decides
  // which message the user sees.
  if ((status & JackServerFailed) != 0 || (status & JackServerError) != 0) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    std::string which = server != nullptr && *server != '\0' ? std::string(" '") + server + "'" : std::string();
    return "no JACK server" + which + " is running (start one with jackd, or run PipeWire's JACK service)";
  }
  if ((status & JackNameNotUnique) != 0) return "the JACK server refuses the client name '" + name + "'";
  if ((status & JackVersionError) != 0) return "the JACK server speaks another protocol version than this libjack";
  return "the JACK server refuses the client '" + name + "' (status 0x" + [&] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(status));
    return std::string(hex);
  }() + ")";
}

}  // namespace

JackClient::JackClient(const std::string& clientName, PluginInstance& plugin, HostContext& context)
    : plugin(plugin), context(context) {
  // JACK writes its own lines about every failed connection attempt; the one line below says what matters.
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  jack_status_t status{};
  jack_client_t* opened = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
  if (opened == nullptr) throw HostError(openFailure(status, clientName));
  client = opened;
  // JACK may have altered the requested name to make it unique, so the messages from here on use
  // the name it actually gave.
  name = jack_get_client_name(opened);
  rate = static_cast<double>(jack_get_sample_rate(opened));
  blockSize = static_cast<int>(jack_get_buffer_size(opened));

  const int inputs = std::max(plugin.numInputs(), 0);
  const int outputs = std::max(plugin.numOutputs(), 0);
  for (int i = 0; i < inputs + outputs; ++i) {
    // One loop registers both kinds, each numbered from 1. With two inputs and two outputs, i = 0
    // and 1 give in_1 and in_2, and i = 2 and 3 give out_1 and out_2.
    const bool input = i < inputs;
    const std::string port = (input ? "in_" : "out_") + std::to_string(input ? i + 1 : i - inputs + 1);
    jack_port_t* registered = jack_port_register(opened, port.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                                 input ? JackPortIsInput : JackPortIsOutput, 0);
    if (registered == nullptr) {
      // The destructor does not run for an object whose constructor throws, so the client has to
      // be closed here.
      jack_client_close(opened);
      client = nullptr;
      throw HostError("the JACK server refuses the port '" + name + ":" + port + "'");
    }
    (input ? inputPorts : outputPorts).push_back(registered);
  }
  inputPointers.assign(inputPorts.size(), nullptr);
  outputPointers.assign(outputPorts.size(), nullptr);
  inputCopies.resize(inputPorts.size());
  sizeBuffers();
}

JackClient::~JackClient() {
  if (client == nullptr) return;
  {
    const std::lock_guard<std::mutex> hold(dispatcher);
    // Taking the mutex waits for a reconfigure in progress, and later ones see the flag and
    // return. Otherwise one of them could reopen the gate after it is closed below.
    stopping = true;
  }
  closeGate();
  // With the server gone there is nothing to deactivate or unregister, but closing still releases
  // the library's side of the client.
  if (!serverGone()) {
    if (active) jack_deactivate(client);
    for (jack_port_t* port : inputPorts) jack_port_unregister(client, port);
    for (jack_port_t* port : outputPorts) jack_port_unregister(client, port);
  }
  jack_client_close(client);
}

void JackClient::start() {
  // JACK wants its callbacks set before activation, since they may run as soon as the client is
  // active.
  jack_set_process_callback(client, onProcess, this);
  jack_set_buffer_size_callback(client, onBufferSize, this);
  jack_set_sample_rate_callback(client, onSampleRate, this);
  jack_set_xrun_callback(client, onXrun, this);
  jack_on_info_shutdown(client, onShutdown, this);
  // The pages the callback runs in (the plug-in's code and state, ours, libjack's) stay in memory once touched, so a
  // busy machine's page cache never takes them away between two periods. Only where the system lets a process lock
  // its memory (root, or the audio group's limit); without, the pages are simply not locked.
  mlockall(MCL_CURRENT | MCL_ONFAULT);
  // Opened before activation so that the first period already reaches the plug-in.
  openGate();
  if (jack_activate(client) != 0) {
    closeGate();
    throw HostError("the JACK server does not start the client '" + name + "'");
  }
  active = true;
}

void JackClient::sizeBuffers() {
  // Call this only while no period can run: resizing may move the copies, so the pointers to them
  // are set afresh. The capacity is at least one frame.
  capacity = static_cast<std::uint32_t>(std::max(blockSize, 1));
  for (std::size_t i = 0; i < inputCopies.size(); ++i) {
    inputCopies[i].assign(capacity, 0.0f);
    inputPointers[i] = inputCopies[i].data();
  }
}

int JackClient::onProcess(std::uint32_t frames, void* self) {
  static_cast<JackClient*>(self)->process(frames);
  return 0;
}

void JackClient::silence(std::uint32_t frames) {
  for (jack_port_t* port : outputPorts) {
    auto* out = static_cast<float*>(jack_port_get_buffer(port, frames));
    std::fill(out, out + frames, 0.0f);
  }
}

void JackClient::process(std::uint32_t frames) {
  int expected = kOpen;
  // Only an open gate can become running. If it is closed, the plug-in may be in the middle of a
  // change, so this period is silent, and it leaves the transport where it was.
  if (!gate.compare_exchange_strong(expected, kRunning, std::memory_order_acquire, std::memory_order_relaxed)) {
    silence(frames);
    return;
  }
  if (frames > capacity) {
    // The change callback has not run yet for this size: silence rather than an effect told a smaller one.
    silence(frames);
    gate.store(kOpen, std::memory_order_release);
    return;
  }
  for (std::size_t i = 0; i < inputPorts.size(); ++i) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(inputPorts[i], frames));
    // The plug-in gets writable pointers, while JACK's input buffers may be shared with other
    // clients and must not be written to, so it works on copies.
    std::copy(in, in + frames, inputPointers[i]);
  }
  for (std::size_t i = 0; i < outputPorts.size(); ++i) {
    outputPointers[i] = static_cast<float*>(jack_port_get_buffer(outputPorts[i], frames));
  }
  // The block gets its start position before the transport advances: with periods of 256 frames
  // the plug-in sees 0, 256, 512.
  context.beginBlock(transport);
  transport += frames;
  AEffect* effect = plugin.effect();
  const auto count = static_cast<VstInt32>(frames);
  if (plugin.canReplace()) {
    effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), count);
  } else {
    // The older process call adds to what the outputs already hold, unlike processReplacing, so
    // they are cleared first. If there is no such function either, the result is silence.
    for (float* out : outputPointers) std::fill(out, out + frames, 0.0f);
    if (effect->process != nullptr) effect->process(effect, inputPointers.data(), outputPointers.data(), count);
  }
  gate.store(kOpen, std::memory_order_release);
}

void JackClient::closeGate() {
  for (int round = 0; round < kGateWaitRounds; ++round) {
    int expected = kOpen;
    // A failed exchange leaves the gate's actual state in expected. Finding it closed already
    // counts as success; finding it running means sleeping and trying again.
    if (gate.compare_exchange_strong(expected, kClosed, std::memory_order_acq_rel) || expected == kClosed) return;
    timespec wait{0, kGateWaitNs};
    nanosleep(&wait, nullptr);
  }
}

void JackClient::reconfigure(double newRate, int newBlockSize) {
  const std::lock_guard<std::mutex> hold(dispatcher);
  // A notice that changes nothing returns here, so the sound is not interrupted for it.
  if (stopping || (newRate == rate && newBlockSize == blockSize)) return;
  closeGate();
  // The plug-in is switched off around the change, as VST 2 expects for a new sample rate or block
  // size. The buffers are resized before the gate opens, so the next period finds the plug-in, the
  // context and the capacity in agreement.
  plugin.setProcessing(false);
  if (newRate != rate) plugin.setSampleRate(newRate);
  if (newBlockSize != blockSize) plugin.setBlockSize(newBlockSize);
  rate = newRate;
  blockSize = newBlockSize;
  context.setSampleRate(rate);
  context.setBlockSize(blockSize);
  sizeBuffers();
  plugin.setProcessing(true);
  openGate();
}

int JackClient::onBufferSize(std::uint32_t frames, void* self) {
  auto* me = static_cast<JackClient*>(self);
  // JACK reports block size and rate separately; each callback passes on the other value as it
  // stands, so only one of them changes.
  me->reconfigure(me->rate, static_cast<int>(frames));
  return 0;
}

int JackClient::onSampleRate(std::uint32_t newRate, void* self) {
  auto* me = static_cast<JackClient*>(self);
  me->reconfigure(static_cast<double>(newRate), me->blockSize);
  return 0;
}

int JackClient::onXrun(void* self) {
  // Relaxed order is enough for a plain counter that guards no other data.
  static_cast<JackClient*>(self)->xruns.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void JackClient::onShutdown(jack_status_t, const char*, void* self) {
  // Only a flag is set, because JACK allows very little inside a shutdown handler.
  static_cast<JackClient*>(self)->gone.store(true, std::memory_order_release);
}

// Directions are seen from JACK's side: a port that supplies sound is an output. An empty name
// selects the physical ports, a full port name selects that port alone, and anything else is taken
// as a client name. The list can be empty, which the callers report.
std::vector<std::string> JackClient::portsFor(const std::string& named, bool sources) const {
  const unsigned long direction = sources ? JackPortIsOutput : JackPortIsInput;
  if (named.empty()) {
    return takeNames(jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction | JackPortIsPhysical));
  }
  if (jack_port_t* port = jack_port_by_name(client, named.c_str())) {
    const bool audio = std::strcmp(jack_port_type(port), JACK_DEFAULT_AUDIO_TYPE) == 0;
    if (!audio || (jack_port_flags(port) & static_cast<int>(direction)) == 0) {
      throw HostError("the JACK port '" + named + "' is not an audio " + (sources ? "output" : "input") +
                      " to connect " + (sources ? "the inputs from" : "the outputs to"));
    }
    return {named};
  }
  // The anchor and the colon make the client name match as a whole: "synth" finds "synth:out_1"
  // but not "synth2:out_1".
  return takeNames(jack_get_ports(client, ("^" + literalPattern(named) + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, direction));
}

void JackClient::connectInputs(const std::string& source) {
  // A plug-in without inputs needs no source, so a missing capture port is no error for it.
  if (inputPorts.empty()) return;
  const std::vector<std::string> from = portsFor(source, true);
  if (from.empty()) {
    const std::vector<std::string> there =
        takeNames(jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput));
    throw HostError((source.empty() ? std::string("JACK has no capture ports") : "no JACK client or port '" + source + "'") +
                    " to connect the inputs from (audio outputs: " + (there.empty() ? "none" : joined(there, ", ")) +
                    ")");
  }
  for (std::size_t i = 0; i < inputPorts.size(); ++i) {
    // When there are fewer sources than inputs, the last one is repeated: two sources feed four
    // inputs as 0, 1, 1, 1. Surplus sources stay unconnected.
    const std::string& port = from[std::min(i, from.size() - 1)];
    const int result = jack_connect(client, port.c_str(), jack_port_name(inputPorts[i]));
    // EEXIST means the two ports are already connected, which is the wanted state.
    if (result != 0 && result != EEXIST) {
      throw HostError("JACK does not connect '" + port + "' to '" + jack_port_name(inputPorts[i]) + "'");
    }
  }
}

void JackClient::connectOutputs(const std::string& destination) {
  if (outputPorts.empty()) return;
  const std::vector<std::string> to = portsFor(destination, false);
  if (to.empty()) {
    const std::vector<std::string> there =
        takeNames(jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput));
    throw HostError((destination.empty() ? std::string("JACK has no playback ports")
                                         : "no JACK client or port '" + destination + "'") +
                    " to connect the outputs to (audio inputs: " + (there.empty() ? "none" : joined(there, ", ")) +
                    ")");
  }
  for (std::size_t i = 0; i < outputPorts.size(); ++i) {
    // Outputs beyond the last destination share it, and JACK mixes them there: three outputs on
    // two ports go to 0, 1, 1.
    const std::string& port = to[std::min(i, to.size() - 1)];
    const int result = jack_connect(client, jack_port_name(outputPorts[i]), port.c_str());
    if (result != 0 && result != EEXIST) {
      throw HostError("JACK does not connect '" + std::string(jack_port_name(outputPorts[i])) + "' to '" +
                      port + "'");
    }
  }
}
