/*
 * Runs one implementation of the effect beside a reference transcription, giving both the same
 * calls and the same samples and comparing what comes out bit for bit. Three targets put the
 * plugin behind a fake host, the effect object and the bare engine behind one interface. Lockstep
 * forwards each control change to both sides; its block step fills buffers, copies them for the
 * reference, runs both and stops at the first sample or parameter that differs. The random session
 * draws its steps, values and block sizes from Lockstep's one generator, so a seed repeats a run.
 */
#include "lockstep.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>

#include "fake_host.h"

namespace {

class HostTarget : public LockstepTarget {
 public:
  void setParameter(std::int32_t index, float value) override { host.setParameter(index, value); }
  void setProgram(std::intptr_t program) override { host.dispatch(effSetProgram, 0, program); }
  void mains(bool on) override { host.dispatch(effMainsChanged, 0, on ? 1 : 0); }
  void setSampleRate(float rate) override { host.dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
  void process(float** inputs, float** outputs, std::int32_t frames, bool accumulate) override {
    accumulate ? host.process(inputs, outputs, frames) : host.processReplacing(inputs, outputs, frames);
  }
  float getParameter(std::int32_t index) override { return host.getParameter(index); }

 private:
  FakeHost host;
};

// The host callback for an effect built without the fake host: it reports version 2400, that is
// VST 2.4, and answers every other request with 0.
VstIntPtr VSTCALLBACK answerVersion(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

class EffectTarget : public LockstepTarget {
 public:
  explicit EffectTarget(EngineVectors vectors) {
    // The vector choice is a setting that outlives the call, so it is made just before the
    // construction and put back to widest after it; otherwise a portable target would leave its
    // choice to whatever is built next.
    setEngineVectors(vectors);
    effect = std::make_unique<ResonanceEffect>(answerVersion);
    setEngineVectors(EngineVectors::widest);
  }
  void setParameter(std::int32_t index, float value) override { effect->setParameter(index, value); }
  void setProgram(std::intptr_t program) override { effect->dispatcher(effSetProgram, 0, program, nullptr, 0.0f); }
  void mains(bool on) override { effect->dispatcher(effMainsChanged, 0, on ? 1 : 0, nullptr, 0.0f); }
  void setSampleRate(float rate) override { effect->dispatcher(effSetSampleRate, 0, 0, nullptr, rate); }
  void process(float** inputs, float** outputs, std::int32_t frames, bool accumulate) override {
    accumulate ? effect->process(inputs, outputs, frames) : effect->processReplacing(inputs, outputs, frames);
  }
  float getParameter(std::int32_t index) override { return effect->getParameter(index); }

 private:
  std::unique_ptr<ResonanceEffect> effect;
};

// Does for a bare engine what the effect does around it: spreads the parameter indices over the
// engine's setters and keeps the host's bypass apart from the one that suspending forces.
class EngineTarget : public LockstepTarget {
 public:
  explicit EngineTarget(EngineVectors vectors) {
    setEngineVectors(vectors);
    engine = std::make_unique<ResonanceEngine>();
    setEngineVectors(EngineVectors::widest);
    // What a fresh effect does: program 0, then suspend and resume.
    for (std::int32_t k = 0; k < kNumProgramValues; ++k) setParameter(k, kFactoryPrograms[0].values[k]);
    engine->resetEngine();
  }
  void setParameter(std::int32_t index, float value) override {
    switch (index) {
      case kOutput: engine->setOutput(value); break;
      case kMix: engine->setMix(value); break;
      case kDecay: engine->setDecay(value); break;
      case kDamp: engine->setDamp(value); break;
      case kTranspose: engine->setTranspose(value); break;
      case kTune: engine->setTune(value); break;
      case kDetune: engine->setDetune(value); break;
      case kBypass:
        hostBypass = transcriptionTruncate(value);
        // While suspended the engine has to stay bypassed, so a new value is only remembered;
        // mains(true) hands it over.
        if (!suspended) engine->setBypass(hostBypass);
        break;
      default: break;
    }
  }
  // Not reached through Lockstep, which asks hasPrograms first and then changes neither side.
  void setProgram(std::intptr_t) override {}
  void mains(bool on) override {
    suspended = !on;
    // Switching off forces bypass to 1 and leaves hostBypass alone, so switching on again restores
    // what was last set, even if that was set in between.
    engine->setBypass(on ? hostBypass : 1);
    if (!on) engine->resetEngine();
  }
  void setSampleRate(float rate) override { engine->setSampleRate(rate); }
  void process(float** inputs, float** outputs, std::int32_t frames, bool accumulate) override {
    accumulate ? engine->process(inputs, outputs, frames) : engine->processReplacing(inputs, outputs, frames);
  }
  // Makes the block comparison skip the parameters, so the 0 that getParameter returns is never
  // held against the reference.
  bool hasParameters() const override { return false; }
  float getParameter(std::int32_t) override { return 0.0f; }
  bool hasPrograms() const override { return false; }

 private:
  std::unique_ptr<ResonanceEngine> engine;
  std::int32_t hostBypass = 0;
  bool suspended = false;
};

}  // namespace

std::unique_ptr<LockstepTarget> pluginThroughTheHost() { return std::make_unique<HostTarget>(); }
// Asks an engine built with the widest choice which kernel it really got; true means that a widest
// run would not exercise the wide one. The setting is left at widest.
bool wideKernelMissing() {
  setEngineVectors(EngineVectors::widest);
  const ResonanceEngine probe;
  return !probe.usesWideVectors();
}

// Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores.
std::string vectorsName(const testing::TestParamInfo<EngineVectors>& info) {
  return info.param == EngineVectors::portable ? "portable" : "widest";
}

// GoogleTest finds this overload by its name and uses it to show the parameter in messages.
void PrintTo(EngineVectors vectors, std::ostream* os) {
  *os << (vectors == EngineVectors::portable ? "portable" : "widest");
}

std::unique_ptr<LockstepTarget> effectWith(EngineVectors vectors) { return std::make_unique<EffectTarget>(vectors); }
std::unique_ptr<LockstepTarget> engineAlone(EngineVectors vectors) { return std::make_unique<EngineTarget>(vectors); }

namespace {

// The transcription's glides and what they are tuned at, which decide the read positions of a sample.
struct Glides {
  float sampleRate, transposeRatio, tuneRatio, tuneTarget, detuneAmount, detuneTarget;
};

// A copy, because processing a block moves the ratios on and the report needs those from before
// it.
Glides glidesOf(const PlainTranscription& t) {
  return {t.sampleRate, t.transposeRatio, t.tuneRatio, t.tuneTarget, t.detuneAmount, t.detuneTarget};
}

// The glides in use at sample `at` of a block that began with `start`: they step once a sample whatever the
// sound, so a transcription of its own, given the same glides, steps silence that far.
std::string glidesAt(const Glides& start, std::int32_t at) {
  auto scratch = std::make_unique<PlainTranscription>();
  scratch->sampleRate = start.sampleRate;
  // The transposition gets its ratio as its target too, so it stays put; tune and detune keep
  // targets of their own and go on gliding.
  scratch->transposeRatio = scratch->transposeTarget = start.transposeRatio;
  scratch->tuneRatio = start.tuneRatio, scratch->tuneTarget = start.tuneTarget;
  scratch->detuneAmount = start.detuneAmount, scratch->detuneTarget = start.detuneTarget;
  // One element more than needed, so that the array is not empty at sample 0. It serves as both
  // channels, in and out, since only the glides are read afterwards.
  std::vector<float> silence(static_cast<std::size_t>(at) + 1, 0.0f);
  float* channels[2] = {silence.data(), silence.data()};
  if (at > 0) scratch->processReplacing(channels, channels, at);
  std::ostringstream text;
  // Nine significant digits tell any two different floats apart.
  text.precision(9);
  text << "there the transcription is at " << scratch->sampleRate << " Hz, transposed by " << scratch->transposeRatio
       << ", tune ratio " << scratch->tuneRatio << " gliding to " << scratch->tuneTarget << ", detune "
       << scratch->detuneAmount << " gliding to " << scratch->detuneTarget;
  return text.str();
}

}  // namespace

// Compares bits, so 0.0 and -0.0 differ although == calls them equal; two NaNs count as the same
// whatever their payloads.
bool sameSample(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

Lockstep::Lockstep(std::unique_ptr<LockstepTarget> target, unsigned seed) : rng(seed), target(std::move(target)) {}

void Lockstep::setParameter(std::int32_t index, float value) {
  target->setParameter(index, value);
  reference.setParameter(index, value);
}

void Lockstep::setProgram(std::intptr_t program) {
  if (!target->hasPrograms()) return;
  target->setProgram(program);
  // A number out of range goes to the target alone: it has to ignore it, or the next comparison
  // finds it changed where the reference is not.
  if (program >= 0 && program < kNumPrograms) reference.setProgram(static_cast<std::int32_t>(program));
}

void Lockstep::mains(bool on) {
  target->mains(on);
  on ? reference.resume() : reference.suspend();
}

void Lockstep::setSampleRate(float rate) {
  target->setSampleRate(rate);
  reference.sampleRate = rate;
}

// Draws one of five kinds of input for the whole block. It relies on the buffers being zeroed
// beforehand: silence, and the right channel of the impulse, are simply not written.
void Lockstep::fillMixed(std::size_t n, bool accumulate) {
  const int kind = std::uniform_int_distribution<int>(0, 4)(rng);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (std::size_t i = 0; i < n; ++i) {
    switch (kind) {
      case 0: break;  // silence
      case 1: inL[i] = noise(rng), inR[i] = noise(rng); break;
      // The phase counts from the session's start, so the sine runs on across blocks: after 100
      // samples the next block begins at sin(5.0).
      case 2: inL[i] = inR[i] = float(std::sin(0.05 * double(sampleCount + static_cast<long>(i)))); break;
      case 3: inL[i] = (i == 0) ? 1.0f : 0.0f; break;
      default: inL[i] = 4.0f * noise(rng), inR[i] = 1e-30f * noise(rng); break;
    }
  }
  // About one wild block in four gets one to three bad values at random places, which may
  // coincide. The range up to n - 1 needs n to be at least 1, which the caller ensures.
  if (wild && std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
    static const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 3.4e38f};
    for (int k = std::uniform_int_distribution<int>(1, 3)(rng); k > 0; --k) {
      auto& channel = std::uniform_int_distribution<int>(0, 1)(rng) ? inL : inR;
      channel[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)] =
          kBad[std::uniform_int_distribution<std::size_t>(0, std::size(kBad) - 1)(rng)];
    }
  }
  // An accumulating call adds to what the output holds, so that must not be zero for the adding to
  // show.
  if (accumulate) {
    std::uniform_real_distribution<float> prior(-1.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) outL[i] = prior(rng), outR[i] = prior(rng);
  }
}

// Fills the outputs too, whether or not the call accumulates, so a replacing call that leaves old
// contents standing is noticed.
void Lockstep::fillNoise(std::size_t n) {
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (std::size_t i = 0; i < n; ++i) {
    inL[i] = noise(rng), inR[i] = noise(rng);
    outL[i] = noise(rng), outR[i] = noise(rng);
  }
}

// Draws bit patterns rather than values, so that every exponent is equally likely and tiny and
// huge numbers turn up as often as ordinary ones.
void Lockstep::fillEveryMagnitude(std::size_t n) {
  std::uniform_int_distribution<std::uint32_t> bits;
  auto finite = [&] {
    for (;;) {
      const std::uint32_t pattern = bits(rng);
      // An exponent of all ones is an infinity or a NaN; that pattern, one in 256, is drawn again.
      if ((pattern & 0x7F800000u) != 0x7F800000u) {
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        return value;
      }
    }
  };
  for (auto* buffer : {&inL, &inR, &outL, &outR})
    for (std::size_t i = 0; i < n; ++i) (*buffer)[i] = finite();
}

::testing::AssertionResult Lockstep::block(std::int32_t frames, bool accumulate, bool inPlace, Fill fill) {
  // With zero or negative frames the arrays still hold one element, so the pointers are valid,
  // while the count is passed on unchanged for both sides to cope with.
  const std::size_t n = frames > 0 ? static_cast<std::size_t>(frames) : 1;
  for (auto* v : {&inL, &inR, &outL, &outR}) v->assign(n, 0.0f);
  if (fill == Fill::mixedInput)
    fillMixed(n, accumulate);
  else if (fill == Fill::noise)
    fillNoise(n);
  else
    fillEveryMagnitude(n);
  // The reference needs arrays of its own, copied before either side runs, because an in-place
  // call overwrites its input.
  refInL = inL, refInR = inR, refOutL = outL, refOutR = outR;
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  float* refIn[2] = {refInL.data(), refInR.data()};
  float* refOut[2] = {refOutL.data(), refOutR.data()};
  if (inPlace) {
    // The host hands the same arrays for input and output; accumulating, they hold the prior output.
    if (accumulate) {
      // The input generated above is dropped here: the prior output takes its place on both sides,
      // and the pointers are taken afresh.
      inL = outL, inR = outR, refInL = refOutL, refInR = refOutR;
      in[0] = inL.data(), in[1] = inR.data(), refIn[0] = refInL.data(), refIn[1] = refInR.data();
    }
    out[0] = in[0], out[1] = in[1], refOut[0] = refIn[0], refOut[1] = refIn[1];
  }
  const Glides before = glidesOf(reference);
  target->process(in, out, frames, accumulate);
  accumulate ? reference.process(refIn, refOut, frames) : reference.processReplacing(refIn, refOut, frames);
  for (std::int32_t i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c)
      if (!sameSample(out[c][i], refOut[c][i]))
        return ::testing::AssertionFailure()
               << "sample " << sampleCount + i << " channel " << c << ": " << out[c][i] << " vs " << refOut[c][i]
               << " (sample " << i << " of a block of " << frames << "; " << glidesAt(before, i) << ")";
  // A negative count must not move the position back, as it numbers the samples in messages and
  // carries the sine's phase.
  if (frames > 0) sampleCount += frames;
  // Starts at -1, so the answer to an index out of range is compared as well.
  if (target->hasParameters())
    for (std::int32_t k = -1; k < kNumParams; ++k)
      if (!sameSample(target->getParameter(k), reference.getParameter(k)))
        return ::testing::AssertionFailure() << "parameter " << k;
  return ::testing::AssertionSuccess();
}

// When wild, one value in five is extreme; of the rest one in ten is a fixed place and the others
// run slightly past 0 and 1 at both ends. Without wild the first draw is not made, so the same
// seed then gives another sequence.
float Lockstep::randomValue() {
  static const float kPlaces[] = {0.0f, 0.5f, 1.0f, 0.51f, 0.52f, 0.25f, 0.75f};
  static const float kWild[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 1e38f, -1e38f,
                                -1.0f, -1e-40f, 1e-40f, 3.0f, -3.0f, 40.0f};
  if (wild && std::uniform_int_distribution<int>(0, 4)(rng) == 0)
    return kWild[std::uniform_int_distribution<std::size_t>(0, std::size(kWild) - 1)(rng)];
  if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
    return kPlaces[std::uniform_int_distribution<std::size_t>(0, std::size(kPlaces) - 1)(rng)];
  return std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng);
}

// Of twenty equal chances one gives an empty block, one a negative count, two a length up to 4096
// and sixteen a length up to 512.
std::int32_t Lockstep::randomFrames() {
  const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
  if (kind == 0) return 0;
  if (kind == 1) return -std::uniform_int_distribution<std::int32_t>(1, 64)(rng);
  if (kind < 4) return std::uniform_int_distribution<std::int32_t>(1, 4096)(rng);
  return std::uniform_int_distribution<std::int32_t>(1, 512)(rng);
}

::testing::AssertionResult randomSession(Lockstep& s, unsigned seed, int steps, bool wildSampleRates,
                                         bool wildValues) {
  // Stays set on the session afterwards, for blocks run later too.
  s.wild = wildValues;
  std::uniform_int_distribution<int> pick(0, 99);
  for (int step = 0; step < steps; ++step) {
    // Out of 100 steps about 50 are blocks, 28 parameter changes, 8 program changes, 6 switches on
    // or off and 8 sample rates. Apart from blocks nothing is compared, so a wrong change shows at
    // the next block.
    const int what = pick(s.rng);
    if (what < 50) {
      const bool accumulate = pick(s.rng) < 30;
      const bool inPlace = pick(s.rng) < 30;
      auto result = s.block(s.randomFrames(), accumulate, inPlace);
      if (!result) return result << " (seed " << seed << " step " << step << ")";
    } else if (what < 78) {
      s.setParameter(std::uniform_int_distribution<std::int32_t>(-1, kNumParams - 1)(s.rng), s.randomValue());
    } else if (what < 86) {
      // Reaches one below the programs and two past the last, which only the target gets to see.
      s.setProgram(std::uniform_int_distribution<std::intptr_t>(-1, kNumPrograms + 1)(s.rng));
    } else if (what < 92) {
      s.mains(pick(s.rng) < 50);
    } else {
      static const float kRates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f};
      static const float kWild[] = {std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY, 0.0f,
                                    -44100.0f, 1e12f, 1.0f};
      // With wild rates about 40 in 100 come from the bad list, and the rest split evenly between
      // the usual rates and any from 8000 to 200000.
      if (wildSampleRates && pick(s.rng) < 40)
        s.setSampleRate(kWild[std::uniform_int_distribution<std::size_t>(0, std::size(kWild) - 1)(s.rng)]);
      else if (pick(s.rng) < 50)
        s.setSampleRate(kRates[std::uniform_int_distribution<std::size_t>(0, std::size(kRates) - 1)(s.rng)]);
      else
        s.setSampleRate(std::uniform_real_distribution<float>(8000.0f, 200000.0f)(s.rng));
    }
  }
  return ::testing::AssertionSuccess();
}
