/*
 * Drives the hosts through a repeatable random run and gathers their output. Each step activates
 * at a new rate, resets, or renders one block. Every draw is made outside the branches for the
 * second host, so a seed gives the same run with or without it; a draw added inside one would
 * break that.
 */
#include "clap_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "clap_test_host.h"
#include "fake_host.h"
#include "sample_bits.h"
#include "session_draw.h"

namespace clap_test {

namespace {

// Low byte first whatever the machine's own order: 1.0f, 0x3F800000, gives 00 00 80 3F.
void append(std::vector<std::uint8_t>& out, float value) {
  const std::uint32_t bits = sampleBits(value);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
}

struct Change {
  std::uint32_t time;
  std::uint32_t id;
  float value;
};

}  // namespace

// The CLAP plug-in must already be created. Output is added to the vectors without clearing them,
// and a failed activation or block throws.
void runSession(ClapTestHost& clap, FakeHost* vst2, unsigned seed, int steps, std::vector<std::uint8_t>& clapOut,
                std::vector<std::uint8_t>& vst2Out) {
  static const float kRates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f, 192000.0f, 8000.0f};
  static const std::uint32_t kBlocks[] = {1, 3, 16, 63, 64, 65, 256, 512, 1000, 4096};
  // Must not be less than the largest entry of kBlocks, as it sizes the buffers.
  constexpr std::uint32_t kMaxFrames = 4096;
  SessionDraw draw(seed);
  std::vector<float> inL(kMaxFrames), inR(kMaxFrames), clapL(kMaxFrames), clapR(kMaxFrames), vstL(kMaxFrames),
      vstR(kMaxFrames);
  std::uint64_t sample = 0;

  auto activate = [&](float rate) {
    clap.stop();
    if (!clap.start(rate, kMaxFrames)) throw std::runtime_error("activate failed");
    if (vst2) {
      // What a CLAP activation is to the VST 2 edition: switched off, the new rate, switched on.
      vst2->dispatch(effMainsChanged, 0, 0);
      vst2->dispatch(effSetSampleRate, 0, 0, nullptr, rate);
      vst2->dispatch(effMainsChanged, 0, 1);
    }
  };
  activate(44100.0f);

  for (int step = 0; step < steps; ++step) {
    // Of 100 values, 8 activate, 4 reset and 88 render a block.
    const std::uint32_t what = draw.below(100);
    if (what < 8) {
      activate(kRates[draw.below(6)]);
      continue;
    }
    if (what < 12) {
      clap.plugin()->reset(clap.plugin());
      if (vst2) vst2->dispatch(effMainsChanged, 0, 0), vst2->dispatch(effMainsChanged, 0, 1);
      continue;
    }
    const std::uint32_t frames = kBlocks[draw.below(10)];
    const bool inPlace = draw.below(3) == 0;
    // 0 is silence, 1 noise, 2 a square wave, 3 a single sample on the left.
    const std::uint32_t kind = draw.below(4);
    for (std::uint32_t i = 0; i < frames; ++i) {
      inL[i] = inR[i] = 0.0f;
      if (kind == 1) inL[i] = draw.between(-1.0f, 1.0f), inR[i] = draw.between(-1.0f, 1.0f);
      // Counting from the session's start keeps the 200-sample wave unbroken across blocks.
      if (kind == 2) inL[i] = inR[i] = (sample + i) % 200 < 100 ? 0.5f : -0.5f;
      if (kind == 3 && i == 0) inL[i] = 1.0f;
    }
    // Up to five changes at sample offsets in the block; tune, detune and transpose most often so the glides and
    // re-tunings keep coming, and bypass now and then, also at values that are not whole.
    std::vector<Change> changes(draw.below(6));
    for (Change& change : changes) {
      change.time = draw.below(frames);
      // Two times in three an id from 4 to 6, otherwise any of the eight.
      change.id = draw.below(3) ? 4 + draw.below(3) : draw.below(8);
      change.value = change.id == 7 && draw.below(2) ? static_cast<float>(draw.below(2)) : draw.between(-0.1f, 1.1f);
    }
    // Stable, so that changes at one sample keep their order and the same one wins in both
    // editions.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.time < b.time; });

    InputEvents events;
    for (const Change& change : changes) events.value(change.time, change.id, change.value);
    // An event of another kind, which changes nothing.
    if (draw.below(4) == 0) events.other(0, 10, 24);
    std::copy(inL.begin(), inL.begin() + frames, clapL.begin());
    std::copy(inR.begin(), inR.begin() + frames, clapR.begin());
    const float* clapIn[2] = {inPlace ? clapL.data() : inL.data(), inPlace ? clapR.data() : inR.data()};
    float* clapOutputs[2] = {clapL.data(), clapR.data()};
    OutputEvents output;
    if (clap.process(clapIn, clapOutputs, frames, events, output) != kClapProcessContinue)
      throw std::runtime_error("process failed");
    for (std::uint32_t i = 0; i < frames; ++i) append(clapOut, clapL[i]), append(clapOut, clapR[i]);

    if (vst2) {
      std::copy(inL.begin(), inL.begin() + frames, vstL.begin());
      std::copy(inR.begin(), inR.begin() + frames, vstR.begin());
      std::uint32_t done = 0;
      // Renders up to a change before it is set. Changes at 10, 10 and 40 in 64 frames give runs
      // of 10, 30 and 24; the empty run is skipped.
      auto run = [&](std::uint32_t to) {
        if (to <= done) return;
        float* in[2] = {(inPlace ? vstL.data() : inL.data()) + done, (inPlace ? vstR.data() : inR.data()) + done};
        float* out[2] = {vstL.data() + done, vstR.data() + done};
        vst2->processReplacing(in, out, static_cast<VstInt32>(to - done));
        done = to;
      };
      for (const Change& change : changes) {
        run(change.time);
        vst2->setParameter(static_cast<VstInt32>(change.id), change.value);
      }
      run(frames);
      for (std::uint32_t i = 0; i < frames; ++i) append(vst2Out, vstL[i]), append(vst2Out, vstR[i]);
    }
    sample += frames;
  }
}

}  // namespace clap_test
