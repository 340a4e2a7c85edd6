// How fast the library's processReplacing runs next to the plain transcription of the engine, in
// one process with the rounds of both interleaved: steady state, gliding pitch, block sizes from
// 16 to 4096, a minute of bypassed ring-out after loud input, and strings whose periods are longer
// than the lines (Transpose -24 at 192 kHz, any program at 768 kHz). Ends with a table of ratios
// and one of every factory program at 44.1 to 768 kHz against the cheapest at its rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plain_transcription.h"
#include "resonance_effect.h"

namespace {

constexpr double kHostRate = 44100.0;
constexpr VstInt32 kSteadyBlock = 512;
constexpr VstInt32 kGlideBlock = 256;
constexpr int kGlideRetargetBlocks = 40;
constexpr int kRounds = 7;
constexpr double kRoundSeconds = 0.2;
// The table of programs by sample rate: fewer and shorter rounds, as it has many cases.
constexpr int kTableRounds = 3;
constexpr double kTableRoundSeconds = 0.1;
constexpr int kAlmostReverb = 4;  // the program at Transpose -24
constexpr double kTableRates[] = {44100.0, 96000.0, 176400.0, 192000.0, 705600.0, 768000.0};

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// The two engines behind one face, so every case runs the same code on both.
class Library {
 public:
  Library() : effect(std::make_unique<ResonanceEffect>(hostCallback)) {}
  void setProgram(VstInt32 program) { effect->setProgram(program); }
  void setSampleRate(double rate) { effect->setSampleRate(static_cast<float>(rate)); }
  void setParameter(VstInt32 index, float value) { effect->setParameter(index, value); }
  void processReplacing(float** in, float** out, VstInt32 frames) { effect->processReplacing(in, out, frames); }

 private:
  std::unique_ptr<ResonanceEffect> effect;
};

class Reference {
 public:
  Reference() : engine(std::make_unique<PlainTranscription>()) {}
  void setProgram(VstInt32 program) { engine->setProgram(program); }
  void setSampleRate(double rate) { engine->sampleRate = static_cast<float>(rate); }
  void setParameter(VstInt32 index, float value) { engine->setParameter(index, value); }
  void processReplacing(float** in, float** out, VstInt32 frames) { engine->processReplacing(in, out, frames); }

 private:
  std::unique_ptr<PlainTranscription> engine;
};

// A stereo buffer of the longest block, noise of the given level or silence.
struct Stereo {
  explicit Stereo(float level = 0.0f, unsigned seed = 1) : left(kLineLength), right(kLineLength) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-level, level);
    for (int i = 0; i < kLineLength; ++i) left[i] = noise(rng), right[i] = noise(rng);
    channels[0] = left.data();
    channels[1] = right.data();
  }
  std::vector<float> left, right;
  float* channels[2];
};

template <class Engine>
void run(Engine& engine, Stereo& in, Stereo& out, long frames, VstInt32 block) {
  for (long done = 0; done < frames; done += block)
    engine.processReplacing(in.channels, out.channels, static_cast<VstInt32>(std::min<long>(block, frames - done)));
}

// Frames per iteration, from which the report works out the cost per frame.
void reportFrames(benchmark::State& state, double framesPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(framesPerIteration * static_cast<double>(state.iterations())));
  state.counters["frames"] = framesPerIteration;
}

// A program after two seconds of noise, so that its detune glide has long settled.
template <class Engine>
void steady(benchmark::State& state, VstInt32 program, VstInt32 block, double rate = kHostRate) {
  Engine engine;
  engine.setSampleRate(rate);
  engine.setProgram(program);
  Stereo in(0.5f), out;
  run(engine, in, out, 2 * static_cast<long>(rate), kSteadyBlock);
  for (auto _ : state) {
    engine.processReplacing(in.channels, out.channels, block);
    benchmark::ClobberMemory();
  }
  reportFrames(state, block);
}

// Tune and detune jump between the low and the high half of their range every 40 blocks, so both
// glides run most of the time.
template <class Engine>
void gliding(benchmark::State& state) {
  Engine engine;
  Stereo in(0.5f), out;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> half(0.0f, 0.45f);
  long blocks = 0;
  for (auto _ : state) {
    if (blocks % kGlideRetargetBlocks == 0) {
      const bool high = (blocks / kGlideRetargetBlocks) % 2 == 0;
      engine.setParameter(kTune, high ? 1.0f - half(rng) : half(rng));
      engine.setParameter(kDetune, high ? 1.0f - half(rng) : half(rng));
    }
    ++blocks;
    engine.processReplacing(in.channels, out.channels, kGlideBlock);
    benchmark::ClobberMemory();
  }
  reportFrames(state, kGlideBlock);
}

// A second of full-scale noise, then bypass and sixty seconds of silence: the strings ring out
// through every magnitude down to the smallest floats and zero.
template <class Engine>
void ringOut(benchmark::State& state) {
  const long frames = 60 * static_cast<long>(kHostRate);
  Stereo loud(1.0f), silence, out;
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    run(engine, loud, out, static_cast<long>(kHostRate), kSteadyBlock);
    engine.setParameter(kBypass, 1.0f);
    state.ResumeTiming();
    run(engine, silence, out, frames, kSteadyBlock);
    benchmark::ClobberMemory();
  }
  reportFrames(state, static_cast<double>(frames));
}

template <class Function>
void add(const std::string& name, Function function, int rounds = kRounds, double seconds = kRoundSeconds) {
  benchmark::RegisterBenchmark(name.c_str(), function)
      ->Repetitions(rounds)
      ->ReportAggregatesOnly(true)
      ->MinTime(seconds)
      ->Unit(benchmark::kMicrosecond);
}

// "44.1k", "192k".
std::string rateName(double rate) {
  char name[16];
  std::snprintf(name, sizeof name, "%gk", rate / 1000.0);
  return name;
}

template <class Engine>
void addCases(const std::string& engine) {
  add("steady/Detuned/" + engine, [](benchmark::State& s) { steady<Engine>(s, 5, kSteadyBlock); });
  add("steady/Default/" + engine, [](benchmark::State& s) { steady<Engine>(s, 0, kSteadyBlock); });
  add("gliding/" + engine, [](benchmark::State& s) { gliding<Engine>(s); });
  add("ringout/" + engine, [](benchmark::State& s) { ringOut<Engine>(s); });
  // Periods longer than the lines.
  add("long/Transpose-24@192k/" + engine,
      [](benchmark::State& s) { steady<Engine>(s, kAlmostReverb, kSteadyBlock, 192000.0); });
  add("long/Default@768k/" + engine, [](benchmark::State& s) { steady<Engine>(s, 0, kSteadyBlock, 768000.0); });
}

// The usual console output, then the medians side by side.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const auto frames = run.counters.find("frames");
      if (frames == run.counters.end()) continue;
      const double ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      medians[run.run_name.function_name] = ns / frames->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fflush(out);
    std::fprintf(out, "\nMedians of %d rounds, library against the plain transcription:\n", kRounds);
    std::fprintf(out, "  %-22s %12s %12s %8s %14s\n", "case", "library", "reference", "ratio", "core @44.1k");
    for (const char* name :
         {"steady/Detuned", "steady/Default", "gliding", "ringout", "long/Transpose-24@192k", "long/Default@768k"}) {
      const double* lib = find(std::string(name) + "/library");
      const double* ref = find(std::string(name) + "/reference");
      if (!lib || !ref) continue;
      // One instance at 44.1 kHz takes this share of one core.
      const double share = *lib * 1e-9 * kHostRate;
      std::fprintf(out, "  %-22s %9.2f ns %9.2f ns %7.2fx %13.3f%%\n", name, *lib, *ref, *ref / *lib, 100.0 * share);
    }
    const double* steadyDefault = find("steady/Default/library");
    const double* ringout = find("ringout/library");
    if (steadyDefault && ringout)
      std::fprintf(out, "  ring-out per frame against steady processing: %.2f\n", *ringout / *steadyDefault);

    double low = 0.0, high = 0.0;
    std::fprintf(out, "  library per frame by block size:");
    for (VstInt32 block = 16; block <= kLineLength; block *= 2) {
      const double* ns = find("blocksize/" + std::to_string(block) + "/library");
      if (!ns) continue;
      std::fprintf(out, " %d: %.2f", block, *ns);
      low = low == 0.0 ? *ns : std::min(low, *ns);
      high = std::max(high, *ns);
    }
    if (low > 0.0) std::fprintf(out, "\n  slowest against fastest block size: %.2f\n", high / low);

    std::fprintf(out, "\nThe library per frame by program and sample rate (medians of %d rounds):\n", kTableRounds);
    std::fprintf(out, "  %-8s", "kHz");
    for (const FactoryProgram& program : kFactoryPrograms) std::fprintf(out, " %14s", program.name);
    std::fprintf(out, " %10s\n", "costliest");
    for (double rate : kTableRates) {
      std::fprintf(out, "  %-8.1f", rate / 1000.0);
      double cheapest = 0.0, costliest = 0.0;
      for (int p = 0; p < kNumPrograms; ++p) {
        const double* ns = find("program/" + std::to_string(p) + "@" + rateName(rate));
        if (!ns) {
          std::fprintf(out, " %14s", "-");
          continue;
        }
        std::fprintf(out, " %11.2f ns", *ns);
        cheapest = cheapest == 0.0 ? *ns : std::min(cheapest, *ns);
        costliest = std::max(costliest, *ns);
      }
      if (cheapest > 0.0) std::fprintf(out, " %9.2fx", costliest / cheapest);
      std::fprintf(out, "\n");
    }
    std::fflush(out);
  }

 private:
  const double* find(const std::string& name) const {
    const auto it = medians.find(name);
    return it == medians.end() ? nullptr : &it->second;
  }
  std::map<std::string, double> medians;  // ns per frame, by case
};

}  // namespace

int main(int argc, char** argv) {
  addCases<Library>("library");
  addCases<Reference>("reference");
  for (VstInt32 block = 16; block <= kLineLength; block *= 2)
    add("blocksize/" + std::to_string(block) + "/library",
        [block](benchmark::State& s) { steady<Library>(s, 0, block); });
  for (double rate : kTableRates)
    for (VstInt32 p = 0; p < kNumPrograms; ++p)
      add(
          "program/" + std::to_string(p) + "@" + rateName(rate),
          [p, rate](benchmark::State& s) { steady<Library>(s, p, kSteadyBlock, rate); }, kTableRounds,
          kTableRoundSeconds);

  // The rounds of all cases are shuffled together, so both engines meet the same machine.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
