// Runs one seeded session through the VST 3 module and writes its audio to a file, so that the Linux and the
// Windows modules can be held to the same bytes; given the VST 2 library too, runs the same session through it in
// lockstep and fails at the first sample that differs. Parameter changes land at odd sample offsets inside the
// blocks (several a block, on several parameters, the program list among them), which the VST 2 twin gets by
// splitting its blocks there; switching off and on, new sample rates, a mono input, blocks of every length, in
// place or not.
// Usage: vst3_session MODULE OUTPUT [VST2_LIBRARY]. Prints which vectors the processor offers the engine.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fake_host.h"
#include "resonance_engine.h"
#include "sample_bits.h"
#include "session_draw.h"
#include "vst3_test_host.h"

namespace {

constexpr vst3::ParamID kProgramId = 100;

struct Change {
  int queue;
  vst3::ParamID id;
  vst3::int32 offset;
  double value;
};

class Session {
 public:
  Session(const char* module, const char* vst2Library, std::FILE* out) : loaded(module), plugin(loaded), out(out) {
    if (vst2Library) twin.reset(new FakeHost(vst2Library));
    start(44100.0);
  }

  void run() {
    static const double kRates[] = {44100.0, 48000.0, 96000.0, 22050.0, 192000.0, 8000.0};
    static const vst3::int32 kBlocks[] = {1, 3, 16, 63, 64, 65, 256, 512, 1000, 4096};
    for (step = 0; step < 2500; ++step) {
      const int what = draw.below(100);
      if (what < 70) {
        block(kBlocks[draw.below(10)], draw.below(4) == 0);
      } else if (what < 80) {
        stop();
        start(rate);
      } else if (what < 88) {
        stop();
        start(draw.below(3) ? kRates[draw.below(6)] : static_cast<double>(draw.between(8000.0f, 200000.0f)));
      } else if (what < 92) {
        stop();
        mono = !mono;
        vst3::SpeakerArrangement in = mono ? vst3::kMono : vst3::kStereo, outs = vst3::kStereo;
        if (plugin.processor->setBusArrangements(&in, 1, &outs, 1) != vst3::kResultTrue)
          throw std::runtime_error("bus arrangement refused");
        start(rate);
      } else {
        // A block with its changes all at offset 0, as hosts send what the user moved.
        block(kBlocks[draw.below(10)], false, true);
      }
    }
  }

 private:
  void start(double newRate) {
    rate = newRate;
    plugin.start(rate);
    if (twin) {
      twin->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
      twin->dispatch(effMainsChanged, 0, 1);
    }
  }

  void stop() {
    plugin.stop();
    if (twin) twin->dispatch(effMainsChanged, 0, 0);
  }

  void block(vst3::int32 frames, bool inPlace, bool atStart = false) {
    const auto n = static_cast<std::size_t>(frames);
    inL.assign(n, 0.0f), inR.assign(n, 0.0f), outL.assign(n, 0.0f), outR.assign(n, 0.0f);
    const int kind = draw.below(4);
    for (std::size_t i = 0; i < n; ++i) {
      if (kind == 1) inL[i] = draw.between(-1.0f, 1.0f), inR[i] = draw.between(-1.0f, 1.0f);
      if (kind == 2) inL[i] = inR[i] = (sample + i) % 200 < 100 ? 0.5f : -0.5f;
      if (kind == 3 && i == 0) inL[i] = 1.0f;
    }
    if (mono) inR = inL;

    // Up to five changes, each on a parameter drawn anew, at offsets in the block (odd ones most often).
    std::vector<Change> changes;
    ParameterChanges queued;
    const int count = draw.below(6);
    for (int c = 0; c < count; ++c) {
      const int pick = draw.below(12);
      const vst3::ParamID id = pick < 8 ? static_cast<vst3::ParamID>(pick) : pick < 10 ? kProgramId : 4 + pick % 3;
      const vst3::int32 offset = atStart ? 0 : static_cast<vst3::int32>(draw.below(frames)) | (draw.below(3) ? 1 : 0);
      const double value = id == kProgramId ? draw.below(6) / 5.0 : static_cast<double>(draw.between(-0.1f, 1.1f));
      // A queue's points run forward: a point before the last of its queue moves to the last's offset.
      vst3::int32 index = 0;
      vst3::IParamValueQueue* queue = queued.addParameterData(id, index);
      auto* points = static_cast<PointQueue*>(queue);
      const vst3::int32 at = std::min(frames - 1, points->points.empty()
                                                      ? offset
                                                      : std::max(offset, points->points.back().offset));
      points->points.push_back({at, value});
      changes.push_back({index, id, at, value});
    }

    std::vector<float> vst2L = inL, vst2R = inR;
    float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    if (inPlace) outs[0] = ins[0], outs[1] = ins[1];
    std::vector<float*> inputs = mono ? std::vector<float*>{ins[0]} : std::vector<float*>{ins[0], ins[1]};
    if (plugin.process(inputs, outs, frames, &queued) != vst3::kResultOk) throw std::runtime_error("process failed");

    if (twin) {
      // The VST 2 twin: the block split at each change, the changes in the order of their offsets, then queues.
      std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.queue < b.queue;
      });
      std::vector<float> twinL(n), twinR(n);
      vst3::int32 at = 0;
      std::size_t next = 0;
      while (at < frames || next < changes.size()) {
        while (next < changes.size() && changes[next].offset <= at) apply(changes[next++]);
        const vst3::int32 end = next < changes.size() ? changes[next].offset : frames;
        if (end > at) {
          float* tin[2] = {vst2L.data() + at, vst2R.data() + at};
          float* tout[2] = {twinL.data() + at, twinR.data() + at};
          twin->processReplacing(tin, tout, end - at);
        }
        at = end;
        if (at >= frames && next >= changes.size()) break;
      }
      for (std::size_t i = 0; i < n; ++i) {
        if (!same(outs[0][i], twinL[i]) || !same(outs[1][i], twinR[i])) {
          char message[200];
          std::snprintf(message, sizeof message, "step %d, frame %zu of %d: VST 3 %.9g %.9g, VST 2 %.9g %.9g", step, i,
                        frames, outs[0][i], outs[1][i], twinL[i], twinR[i]);
          if (std::getenv("VST3_SESSION_DEBUG"))
            for (const Change& c : changes) std::fprintf(stderr, "  q%d id %u at %d = %.9g\n", c.queue, c.id, c.offset, c.value);
          throw std::runtime_error(message);
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      writeSample(out, outs[0][i]);
      writeSample(out, outs[1][i]);
    }
    sample += n;
  }

  void apply(const Change& change) {
    if (change.id == kProgramId) {
      twin->dispatch(effSetProgram, 0, static_cast<VstIntPtr>(change.value * 5.0 + 0.5));
    } else if (change.id == 7) {
      twin->setParameter(7, change.value >= 0.5 ? 1.0f : 0.0f);
    } else {
      twin->setParameter(static_cast<VstInt32>(change.id), static_cast<float>(change.value));
    }
  }

  static bool same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
  }

  SessionDraw draw{20270102};
  Vst3Module loaded;
  Vst3Instance plugin;
  std::unique_ptr<FakeHost> twin;
  std::FILE* out;
  std::vector<float> inL, inR, outL, outR;
  std::size_t sample = 0;
  double rate = 44100.0;
  bool mono = false;
  int step = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: vst3_session MODULE OUTPUT [VST2_LIBRARY]\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "vst3_session: cannot write %s\n", argv[2]);
    return 1;
  }
  try {
    Session(argv[1], argc == 4 ? argv[3] : nullptr, out).run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vst3_session: %s\n", error.what());
    std::fclose(out);
    return 1;
  }
  if (std::fclose(out) != 0) return 1;
  std::printf("vectors: %s\n", processorHasWideVectors() ? "wide" : "portable");
  return 0;
}
