// How the string bank sounds and moves: the engine's tuning rule, the coefficients it derives and its two
// glides, each against landmarks worked out by hand, and the impulse response, dry path, bypass ring-out and
// reset of the library itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fake_host.h"
#include "glide.h"
#include "resonance_engine.h"
#include "resonance_parameter.h"
#include "string_tuning.h"
#include "same_elements.h"
#include "stereo.h"

namespace {

constexpr float kOffset = 1e-9f;

double rms(const std::vector<float>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
  return std::sqrt(sum / double(to - from));
}

}  // namespace

TEST(TuningRule, ReadPositionsAtTheBasePitch) {
  // String i is the equal-tempered semitone 110 Hz x 2^(i/12), as written to five or six figures: its period at
  // 44.1 kHz is 44100 / that, and it reads that far behind the write index, rounded up.
  for (int i = 0; i < 12; ++i) {
    const double period = 44100.0 / (110.0 * std::pow(2.0, i / 12.0));
    EXPECT_NEAR(stringPeriod(i, 44100.0, 1.0, 0.0), period, period * 1e-5) << "string " << i;
  }
  EXPECT_EQ(readIndex(4095, stringPeriod(0, 44100.0, 1.0, 0.0)), 3694);   // 400.909 samples behind
  EXPECT_EQ(readIndex(4095, stringPeriod(11, 44100.0, 1.0, 0.0)), 3882);  // 212.374 samples behind
  EXPECT_EQ(readIndex(100, stringPeriod(0, 44100.0, 1.0, 0.0)), 3795);    // wrapping below index 0
  // An octave up halves the period, two octaves down quadruple it.
  EXPECT_NEAR(stringPeriod(0, 44100.0, 2.0, 0.0), 200.4545, 1e-3);
  EXPECT_NEAR(stringPeriod(0, 44100.0, 0.25, 0.0), 1603.636, 1e-3);
}

TEST(TuningRule, DetuneMovesStringsByTheirSpread) {
  EXPECT_NEAR(stringPeriod(0, 44100.0, 1.0, 1.0), 407.584, 1e-3);  // positive spread: longer period, flat
  EXPECT_NEAR(stringPeriod(2, 44100.0, 1.0, 1.0), 349.659, 1e-3);  // negative spread: shorter period, sharp
  EXPECT_NEAR(stringPeriod(4, 44100.0, 1.0, 1.0) / stringPeriod(4, 44100.0, 1.0, 0.0), 1.02475, 1e-9);  // widest
}

TEST(TuningRule, PeriodsThatAreNotFiniteOrTooLongReadAtZero) {
  for (double rate : {double(NAN), double(INFINITY), double(-INFINITY), 1e30}) {
    EXPECT_EQ(readIndex(4095, stringPeriod(0, rate, 1.0, 0.0)), 0) << rate;
  }
  EXPECT_EQ(readIndex(4095, stringPeriod(0, 44100.0, 0.0, 0.0)), 0) << "a pitch of 0";
}

ResonanceEngine::Controls controlsWith(VstInt32 index, float value, VstInt32 other = -1, float otherValue = 0.0f) {
  ResonanceEngine::Controls c{0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.0f, 0};
  float* fields[7] = {&c.output, &c.mix, &c.decay, &c.damp, &c.transpose, &c.tune, &c.detune};
  *fields[index] = value;
  if (other >= 0) *fields[other] = otherValue;
  return c;
}

TEST(Coefficients, FromParameterValues) {
  // feedback = (1.02^sqrt(decay) / 1.0205)^(4 / ratio). At the untransposed pitch the landmarks have closed
  // forms: decay 0 gives 1.0205^-4, decay 0.25 (sqrt 0.5) 1.02^2 / 1.0205^4, decay 1 (1.02 / 1.0205)^4; two
  // octaves up or down (ratio 4 or 0.25) the power is 1 or 16.
  struct Landmark {
    float transpose, decay;
    double feedback;
  };
  const Landmark landmarks[] = {
      {0.5f, 0.0f, std::pow(1.0205, -4.0)},                        // 0.922036
      {0.5f, 0.25f, 1.02 * 1.02 / std::pow(1.0205, 4.0)},           // 0.959286
      {0.5f, 1.0f, std::pow(1.02 / 1.0205, 4.0)},                   // 0.998042
      {1.0f, 0.0f, 1.0 / 1.0205},                                    // 0.979912
      {0.0f, 0.0f, std::pow(1.0205, -16.0)},                         // 0.722756
      {0.0f, 1.0f, std::pow(1.02 / 1.0205, 16.0)},                   // 0.992189
  };
  for (const auto& c : landmarks) {
    const auto settings = ResonanceEngine::settingsFor(controlsWith(kTranspose, c.transpose, kDecay, c.decay), 44100);
    EXPECT_NEAR(settings.feedback, c.feedback, 1e-7) << c.transpose << " " << c.decay;
  }
  // A string two octaves up makes four times the passes per second, so the loss per second stays the same:
  // feedback^ratio is one value for every transposition.
  for (float decay : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    double perSecond[3];
    const float transposes[3] = {0.0f, 0.5f, 1.0f}, ratios[3] = {0.25f, 1.0f, 4.0f};
    for (int k = 0; k < 3; ++k) {
      const auto settings = ResonanceEngine::settingsFor(controlsWith(kTranspose, transposes[k], kDecay, decay), 44100);
      perSecond[k] = std::pow(double(settings.feedback), double(ratios[k]));
    }
    EXPECT_NEAR(perSecond[0], perSecond[1], 1e-6) << decay;
    EXPECT_NEAR(perSecond[2], perSecond[1], 1e-6) << decay;
  }

  const auto settings = [](VstInt32 index, float value) {
    return ResonanceEngine::settingsFor(controlsWith(index, value), 44100);
  };
  for (const auto& [value, gain] : {std::pair{0.5f, 1.0f}, {1.0f, 4.0f}, {0.0f, 0.0f}}) {
    EXPECT_EQ(settings(kOutput, value).outputGain, gain) << value;
  }
  EXPECT_NEAR(settings(kDamp, 0.0f).damping, 0.99729, 1e-5);
  EXPECT_NEAR(settings(kDamp, 1.0f).damping, 0.54201, 1e-5);

  const std::pair<float, float> transpose[] = {{0.5f, 1.0f},  {0.51f, 1.0f}, {0.52f, 1.0594631f}, {0.0f, 0.25f},
                                               {1.0f, 4.0f},  {0.25f, 0.5f}, {0.75f, 2.0f}};
  for (const auto& [value, ratio] : transpose) {
    EXPECT_FLOAT_EQ(settings(kTranspose, value).transposeTarget, ratio) << value;
  }

  EXPECT_NEAR(settings(kTune, 0.5f).tuneTarget, 1.000002, 1e-6);
  EXPECT_NE(settings(kTune, 0.5f).tuneTarget, 1.0f);
  EXPECT_NEAR(settings(kTune, 0.0f).tuneTarget, 0.943877, 1e-6);
  EXPECT_NEAR(settings(kTune, 1.0f).tuneTarget, 1.059464, 1e-6);
}

TEST(Glides, TuneSlewsThenApproachesAndSnaps) {
  const float from = ResonanceEngine::settingsFor(controlsWith(kTune, 0.0f), 44100).tuneTarget;
  const float target = ResonanceEngine::settingsFor(controlsWith(kTune, 1.0f), 44100).tuneTarget;
  float ratio = from;
  int samples = 0;
  while (ratio != target && samples < 100000) {
    const float previous = ratio;
    ratio = nextTune(ratio, target);
    if (samples < 1000) {
      EXPECT_NEAR(double(ratio) - previous, 0.00002, 1e-6) << "slew limited at sample " << samples;
    }
    if (ratio != target) {
      EXPECT_GT(std::fabs(double(target) - previous), 0.0015) << "not yet within the snap at sample " << samples;
    }
    ++samples;
  }
  EXPECT_EQ(ratio, target);
  // The ratio slews by 0.00002 a sample while a quarter-thousandth of the distance is more than that (down to a
  // distance of 0.08), then closes by 0.00025 of the distance a sample until it is within 0.0015 and snaps.
  const double distance = double(target) - from;
  const double slewing = (distance - 0.08) / 0.00002;                           // about 1,780
  const double approaching = std::log(0.0015 / 0.08) / std::log(1 - 0.00025);  // about 15,900
  // The ratio is stored as a float, whose rounding of the last, smallest steps adds some 30 samples.
  EXPECT_NEAR(samples, slewing + approaching, 100);
  // Downward it is the same.
  EXPECT_NEAR(nextTune(target, from), target - 0.00002, 1e-6);
}

TEST(Glides, DetuneApproachesAndSmallChangesSnap) {
  EXPECT_EQ(nextDetune(0.0f, 0.0019f), 0.0019f) << "a change within 0.002 snaps in one sample";
  EXPECT_EQ(nextDetune(0.5f, 0.5019f), 0.5019f);
  EXPECT_LT(nextDetune(0.0f, 0.0021f), 0.0021f) << "a larger one glides";
  EXPECT_GT(nextDetune(0.0f, 0.0021f), 0.0f);
  EXPECT_NEAR(nextDetune(1.0f, 0.0f), 1.0 - 0.00075, 1e-7) << "down as up";

  float amount = 0.0f;
  int samples = 0;
  while (amount != 1.0f && samples < 100000) {
    amount = nextDetune(amount, 1.0f);
    ++samples;
  }
  // The distance shrinks by 0.00075 a sample and snaps on the first sample that finds it at or below 0.002.
  const double gliding = std::ceil(std::log(0.002) / std::log(1 - 0.00075));  // 8,284
  EXPECT_NEAR(samples, gliding + 1, 1);
}

TEST(Processing, DryPathWithMixAtZero) {
  FakeHost host;
  host.setParameter(kMix, 0.0f);
  host.setParameter(kOutput, 0.75f);  // gain 2.25
  const double gain = float(0.75 * 0.75 * 4.0);
  Stereo in(64), out(64);
  for (size_t i = 0; i < in.size(); ++i) {
    in.left[i] = float(std::sin(0.3 * double(i)));
    in.right[i] = -0.5f * in.left[i];
  }
  for (int call = 0; call < 2; ++call) {
    host.processReplacing(in.ptr(), out.ptr(), 64);
    for (size_t i = 0; i < in.size(); ++i) {
      const double offset = (i % 2 == 0) ? kOffset : -double(kOffset);  // restarts positive every call
      EXPECT_EQ(out.left[i], float(double(float(in.left[i] + offset)) * gain)) << i;
      EXPECT_EQ(out.right[i], float(double(float(in.right[i] + offset)) * gain)) << i;
    }
  }
  Stereo added(64, 0.125f);
  host.process(in.ptr(), added.ptr(), 64);
  for (size_t i = 0; i < in.size(); ++i) {
    const double offset = (i % 2 == 0) ? kOffset : -double(kOffset);
    EXPECT_EQ(added.left[i], float(0.125 + double(float(in.left[i] + offset)) * gain)) << i;
  }
}

TEST(Processing, ImpulseResponseOfAFreshBank) {
  FakeHost host;
  host.setParameter(kMix, 1.0f);  // wet only
  host.setParameter(kDamp, 0.0f);  // damping 0.99729
  Stereo in(300), out(300);
  in.left[0] = in.right[0] = 1.0f;
  host.processReplacing(in.ptr(), out.ptr(), 300);
  // The impulse comes back after a whole period, through the loss filter (damping 1.84 / 1.845 at Damp 0) into
  // the filter state and, unfiltered, through the mirror string's tap; the wet sum is scaled by 0.075.
  const double first = 0.075 * (1.84 / 1.845 + 1.0);  // 0.1497968
  for (int n = 0; n < 213; ++n) EXPECT_EQ(out.right[n], 0.0f) << n;
  EXPECT_NEAR(out.right[213], first, 1e-7);  // string 11, period 212.374: filter state plus the tap of line 0
  for (int n = 0; n < 226; ++n) EXPECT_EQ(out.left[n], 0.0f) << n;
  EXPECT_NEAR(out.left[226], first, 1e-7);  // string 10, period 225.003: filter state plus the tap of line 1
}

TEST(Processing, BypassLetsTheBankRingOutAndPassesTheDrySignal) {
  FakeHost ringing, reference;
  for (FakeHost* h : {&ringing, &reference}) {
    h->dispatch(effSetProgram, 0, 4);  // "Almost reverb": a long ring
    h->setParameter(kMix, 0.5f);
  }
  Stereo noise(8192), out(8192);
  uint32_t seed = 1;
  for (size_t i = 0; i < noise.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    noise.left[i] = noise.right[i] = float(int32_t(seed) / 2147483648.0);
  }
  ringing.processReplacing(noise.ptr(), out.ptr(), 8192);
  ringing.setParameter(kBypass, 1.0f);

  Stereo silence(44100), tail(44100);
  ringing.processReplacing(silence.ptr(), tail.ptr(), 44100);
  const double early = rms(tail.left, 0, 4410), late = rms(tail.left, 39690, 44100);
  EXPECT_GT(early, 1e-3);
  EXPECT_LT(late, early * 0.5) << "no new excitation: the ring decays";

  // A new input reaches the output only as the dry signal times (1 - mix).
  Stereo withInput(256), withoutInput(256), a(256), b(256);
  FakeHost& twin = reference;
  twin.processReplacing(noise.ptr(), out.ptr(), 8192);
  twin.setParameter(kBypass, 1.0f);
  twin.processReplacing(silence.ptr(), tail.ptr(), 44100);
  for (size_t i = 0; i < withInput.size(); ++i) withInput.left[i] = withInput.right[i] = 0.25f;
  ringing.processReplacing(withInput.ptr(), a.ptr(), 256);
  twin.processReplacing(withoutInput.ptr(), b.ptr(), 256);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a.left[i] - b.left[i], 0.25 * 0.5, 1e-6) << i;
}

TEST(Processing, SuspendSilencesAndRewindsTheBank) {
  FakeHost used, fresh;
  Stereo noise(5000), out(5000);
  for (size_t i = 0; i < noise.size(); ++i) noise.left[i] = noise.right[i] = float((i * 7919) % 200) / 100.0f - 1.0f;
  used.dispatch(effSetProgram, 0, 5);
  used.processReplacing(noise.ptr(), out.ptr(), 5000);
  used.dispatch(effSetProgram, 0, 0);
  used.dispatch(effMainsChanged, 0, 0);
  used.dispatch(effMainsChanged, 0, 1);
  EXPECT_EQ(used.dispatch(effGetVu), 0);

  Stereo a(3000), b(3000);
  used.processReplacing(noise.ptr(), a.ptr(), 3000);
  fresh.processReplacing(noise.ptr(), b.ptr(), 3000);
  EXPECT_TRUE(sameSamples(a, b)) << "after a reset the effect sounds like a new one";
}

TEST(Processing, ZeroOrNegativeFramesChangeNothing) {
  FakeHost host;
  Stereo in(4, 1.0f), out(4, 3.0f);
  host.processReplacing(in.ptr(), out.ptr(), 0);
  host.process(in.ptr(), out.ptr(), -5);
  EXPECT_EQ(out.left, std::vector<float>(4, 3.0f));
}
