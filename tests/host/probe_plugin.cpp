// A small VST 2 plug-in that checks what its host tells it: it passes its inputs through (delayed
// by its Delay parameter), can put the transport's sample position on its last output, and turns a
// whole block into NaN when the host gets the time info, sample rate or block size wrong.
// Built in several shapes: PROBE_INPUTS, PROBE_OUTPUTS, PROBE_REPLACING, and PROBE_ENTRY (0: no
// entry point exported, 1: VSTPluginMain, 2: main only, 3: VSTPluginMain answering null).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "aeffect.h"

namespace {

constexpr int kInputs = PROBE_INPUTS;
constexpr int kOutputs = PROBE_OUTPUTS;
enum Parameter { kDelay, kClock, kHold, kNumParams };
constexpr int kNumPrograms = 2;
constexpr const char* kParameterNames[kNumParams] = {" Delay ", "Clock", "Hold"};
constexpr const char* kProgramNames[kNumPrograms] = {"Straight", "Echo"};
constexpr float kProgramDelays[kNumPrograms] = {0.0f, 0.25f};

struct Probe {
  AEffect effect{};
  audioMasterCallback host = nullptr;
  float values[kNumParams] = {0.0f, 0.0f, 0.0f};
  int program = 0;
  float sampleRate = 44100.0f;
  int blockSize = 1024;
  double framesSinceResume = 0.0;
  std::vector<float> lines[kOutputs > 0 ? kOutputs : 1];
  std::size_t writePos = 0;
};

// Hold: the first block waits for the host to take a stop signal (SIGINT or SIGTERM), so that a test can
// interrupt a render while it is under way without racing it. The probe creates the file that
// RESONANCE_PROBE_HOLDING names once it waits; the signals are blocked until then, so one sent as soon as
// that file exists is taken inside the wait, by the host's handler, and the block then ends.
void holdUntilAStop() {
  static bool held = false;
  if (held) return;
  held = true;
  sigset_t stops, previous;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, &previous);
  if (const char* holding = std::getenv("RESONANCE_PROBE_HOLDING")) {
    const int file = open(holding, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (file >= 0) close(file);
  }
  sigset_t waiting = previous;
  sigdelset(&waiting, SIGINT);
  sigdelset(&waiting, SIGTERM);
  sigsuspend(&waiting);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

Probe* probeOf(AEffect* effect) { return static_cast<Probe*>(effect->object); }

void copy(void* ptr, const char* text) { std::strcpy(static_cast<char*>(ptr), text); }

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  Probe* p = probeOf(effect);
  switch (opcode) {
    case effClose:
      delete p;
      return 1;
    case effSetProgram:
      if (value >= 0 && value < kNumPrograms) {
        p->program = static_cast<int>(value);
        p->values[kDelay] = kProgramDelays[p->program];
      }
      return 0;
    case effGetProgram:
      return p->program;
    case effGetProgramName:
      copy(ptr, kProgramNames[p->program]);
      return 0;
    case effGetParamName:
      if (index >= 0 && index < kNumParams) copy(ptr, kParameterNames[index]);
      return 0;
    case effGetParamLabel:
      if (index == kDelay) copy(ptr, "s");
      return 0;
    case effGetParamDisplay:
      if (index >= 0 && index < kNumParams) copy(ptr, p->values[index] >= 0.5f ? "high" : "low");
      return 0;
    case effSetSampleRate:
      p->sampleRate = opt;
      return 0;
    case effSetBlockSize:
      p->blockSize = static_cast<int>(value);
      return 0;
    case effMainsChanged:
      if (value != 0) {
        for (auto& line : p->lines) line.assign(static_cast<std::size_t>(p->sampleRate) + 1, 0.0f);
        p->writePos = 0;
        p->framesSinceResume = 0.0;
      }
      return 0;
    case effGetEffectName:
      copy(ptr, "Probe");
      return 1;
    case effGetVendorString:
      copy(ptr, "Resonance tests");
      return 1;
    default:
      return 0;
  }
}

void setParameter(AEffect* effect, VstInt32 index, float value) {
  if (index >= 0 && index < kNumParams) probeOf(effect)->values[index] = value;
}

float getParameter(AEffect* effect, VstInt32 index) {
  return index >= 0 && index < kNumParams ? probeOf(effect)->values[index] : 0.0f;
}

// Whether the host answered as it must for this block.
bool hostIsRight(Probe* p, VstInt32 frames) {
  const auto* time = reinterpret_cast<const VstTimeInfo*>(p->host(&p->effect, audioMasterGetTime, 0, 0, nullptr, 0));
  if (time == nullptr) return false;
  const bool timeRight = time->samplePos == p->framesSinceResume && time->sampleRate == p->sampleRate &&
                         time->tempo == 120.0 && time->timeSigNumerator == 4 && time->timeSigDenominator == 4 &&
                         (time->flags & kVstTempoValid) != 0 && (time->flags & kVstTimeSigValid) != 0;
  const VstIntPtr rate = p->host(&p->effect, audioMasterGetSampleRate, 0, 0, nullptr, 0);
  const VstIntPtr block = p->host(&p->effect, audioMasterGetBlockSize, 0, 0, nullptr, 0);
  const VstIntPtr level = p->host(&p->effect, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0);
  // A call this host does not know (audioMasterIOChanged): it must be answered 0 and not be fatal.
  const VstIntPtr unknown = p->host(&p->effect, audioMasterIOChanged, 0, 0, nullptr, 0);
  return timeRight && rate == static_cast<VstIntPtr>(p->sampleRate) && block == p->blockSize &&
         frames <= p->blockSize && frames > 0 && level != 0 && unknown == 0 && !p->lines[0].empty();
}

template <bool kAccumulate>
void render(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  Probe* p = probeOf(effect);
  const bool right = hostIsRight(p, frames);
  const auto delay = static_cast<std::size_t>(p->values[kDelay] * p->sampleRate);
  const std::size_t length = p->lines[0].size();
  for (VstInt32 n = 0; n < frames; ++n) {
    for (int c = 0; c < kOutputs; ++c) {
      // Output 0 follows input 0; the others follow the last input (the side-chain of a 3/2 shape).
      const float in = inputs[c == 0 ? 0 : kInputs - 1][n];
      std::vector<float>& line = p->lines[c];
      line[p->writePos] = in;
      float out = line[(p->writePos + length - delay) % length];
      if (c == kOutputs - 1 && p->values[kClock] >= 0.5f) out = static_cast<float>(p->framesSinceResume + n);
      if (!right) out = std::numeric_limits<float>::quiet_NaN();
      if (kAccumulate) {
        outputs[c][n] += out;
      } else {
        outputs[c][n] = out;
      }
    }
    p->writePos = (p->writePos + 1) % length;
  }
  p->framesSinceResume += frames;
  if (p->values[kHold] >= 0.5f) holdUntilAStop();
}

AEffect* makeProbe(audioMasterCallback host) {
  if (PROBE_ENTRY == 3) return nullptr;
  if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) < 2400) return nullptr;
  auto* p = new Probe;
  p->host = host;
  AEffect& e = p->effect;
  e.magic = kEffectMagic;
  e.dispatcher = dispatcher;
  e.setParameter = setParameter;
  e.getParameter = getParameter;
  e.numPrograms = kNumPrograms;
  e.numParams = kNumParams;
  e.numInputs = kInputs;
  e.numOutputs = kOutputs;
  e.object = p;
  e.uniqueID = fourCharCode('P', 'r', 'b', '0' + kInputs);
  e.version = 7;
  e.ioRatio = 1.0f;
#if PROBE_REPLACING
  e.flags = effFlagsCanReplacing;
  e.processReplacing = render<false>;
#endif
  // The accumulating callback is always there; a host may only use it over cleared outputs.
  e.process = render<true>;
  return &e;
}

}  // namespace

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#if PROBE_ENTRY == 1 || PROBE_ENTRY == 3
PROBE_EXPORT AEffect* VSTPluginMain(audioMasterCallback host) { return makeProbe(host); }
#elif PROBE_ENTRY == 2
// C++ keeps the name main for programs; an assembler label gives the symbol to another function.
PROBE_EXPORT AEffect* probeMain(audioMasterCallback host) __asm__("main");
AEffect* probeMain(audioMasterCallback host) { return makeProbe(host); }
#else
AEffect* probeEntry(audioMasterCallback host) { return makeProbe(host); }
#endif
