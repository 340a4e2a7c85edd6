// The effect recovers by itself from numbers that are not finite: such an input sample, or one too
// large for the strings to carry, excites no string but reaches the dry path as it is, and a value far
// outside 0..1 is kept as received but applied at the nearer end of 0..1, so no value can make the output
// non-finite or enormous.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "resonance_parameter.h"
#include "same_elements.h"
#include "stereo.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Stereo noise(size_t frames, unsigned seed) {
  Stereo s(frames);
  for (size_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    s.left[i] = float(int32_t(seed) / 2147483648.0);
    seed = seed * 1664525u + 1013904223u;
    s.right[i] = 0.5f * float(int32_t(seed) / 2147483648.0);
  }
  return s;
}

// The first sample at which either channel is not finite, or -1.
long firstNonFinite(const Stereo& s) {
  for (size_t i = 0; i < s.left.size(); ++i)
    if (!std::isfinite(s.left[i]) || !std::isfinite(s.right[i])) return long(i);
  return -1;
}

}  // namespace

// A bad sample in either channel: its own output sample carries it on that channel through the dry
// path, and the strings go on exactly as if the effect had been bypassed for that one sample.
TEST(Recovery, ANonFiniteInputSampleExcitesNoString) {
  for (const float bad : {kNaN, kInf, -kInf}) {
    for (int channel = 0; channel < 2; ++channel) {
      for (const bool accumulate : {false, true}) {
        FakeHost poisoned, bypassedOnce;
        for (FakeHost* h : {&poisoned, &bypassedOnce}) {
          h->dispatch(effSetProgram, 0, 4);  // a long ring
          h->setParameter(kMix, 0.5f);
        }
        Stereo before = noise(1000, 3), after = noise(20000, 4), out(20000), twinOut(20000), beforeOut(1000);
        auto call = [&](FakeHost& h, Stereo& in, Stereo& o, VstInt32 frames) {
          if (accumulate)
            h.process(in.ptr(), o.ptr(), frames);
          else
            h.processReplacing(in.ptr(), o.ptr(), frames);
        };
        for (FakeHost* h : {&poisoned, &bypassedOnce}) call(*h, before, beforeOut, 1000);

        Stereo one = noise(1, 5), oneOut(1), twinOne(1);
        (channel == 0 ? one.left : one.right)[0] = bad;
        call(poisoned, one, oneOut, 1);
        const float passed = (channel == 0 ? oneOut.left : oneOut.right)[0];
        EXPECT_TRUE(std::isnan(passed) || passed == bad) << "the dry path passes the host's sample";
        EXPECT_TRUE(std::isfinite((channel == 0 ? oneOut.right : oneOut.left)[0])) << "the other channel is sound";
        bypassedOnce.setParameter(kBypass, 1.0f);
        call(bypassedOnce, one, twinOne, 1);
        bypassedOnce.setParameter(kBypass, 0.0f);

        call(poisoned, after, out, 20000);
        call(bypassedOnce, after, twinOut, 20000);
        EXPECT_EQ(firstNonFinite(out), -1) << bad << " channel " << channel;
        EXPECT_TRUE(sameSamples(out, twinOut)) << bad << " channel " << channel;
      }
    }
  }
}

// The host's huge but finite sample, in both channels at the end of a block, then silence: in a line it
// would sit as a finite float and overflow when the strings read it back and summed it. Such an
// excitation is more than the strings can carry and excites none, so the blocks after it go exactly as
// if the effect had been bypassed for that sample, also at sample rates that make the periods vanish.
TEST(Recovery, AHugeFiniteSampleLeavesNothingToOverflowLater) {
  for (const float rate : {44100.0f, 1e-30f, 1.0f}) {
    for (const float huge : {3e38f, -3e38f, 2e38f, 3.4028235e38f, 1e34f}) {
      FakeHost poisoned, bypassedOnce;
      for (FakeHost* h : {&poisoned, &bypassedOnce}) h->dispatch(effSetSampleRate, 0, 0, nullptr, rate);
      Stereo block = noise(512, 9), out(512), twinOut(512);
      block.left[511] = block.right[511] = huge;
      Stereo head(511), last(1);
      std::copy(block.left.begin(), block.left.begin() + 511, head.left.begin());
      std::copy(block.right.begin(), block.right.begin() + 511, head.right.begin());
      last.left[0] = last.right[0] = huge;
      poisoned.processReplacing(block.ptr(), out.ptr(), 512);
      bypassedOnce.processReplacing(head.ptr(), twinOut.ptr(), 511);
      bypassedOnce.setParameter(kBypass, 1.0f);
      bypassedOnce.processReplacing(last.ptr(), twinOut.ptr(), 1);
      bypassedOnce.setParameter(kBypass, 0.0f);
      for (int k = 0; k < 12; ++k) {
        Stereo silence(512);
        poisoned.processReplacing(silence.ptr(), out.ptr(), 512);
        bypassedOnce.processReplacing(silence.ptr(), twinOut.ptr(), 512);
        ASSERT_EQ(firstNonFinite(out), -1) << huge << " at " << rate << " Hz, block " << k;
        ASSERT_TRUE(sameSamples(out, twinOut)) << huge << " at " << rate << " Hz, block " << k;
      }
    }
  }
}

// Below the largest excitation the strings carry, a signal held there through the longest ring the
// values within 0..1 give (Decay 1 at the highest transposition, no damping, all wet at full gain)
// grows some two thousand times in the lines and still sums without overflow. Above it, none of it
// reaches the strings.
TEST(Recovery, TheLargestCarriedExcitationRingsWithoutOverflow) {
  struct Case {
    float level;
    bool carried;
  };
  for (const Case c : {Case{9.9e32f, true}, Case{-9.9e32f, true}, Case{1.1e33f, false}, Case{1e35f, false}}) {
    FakeHost host;
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 8000.0f);  // short periods: the ring builds up fast
    for (const auto& [index, value] : {std::pair{kDecay, 1.0f}, {kTranspose, 1.0f}, {kDamp, 0.0f}, {kMix, 1.0f},
                                       {kOutput, 1.0f}})
      host.setParameter(index, value);
    Stereo in(4000, c.level), out(4000);
    float peak = 0.0f;
    for (int block = 0; block < 100; ++block) {
      host.processReplacing(in.ptr(), out.ptr(), 4000);
      ASSERT_EQ(firstNonFinite(out), -1) << c.level << ", block " << block;
      for (std::size_t i = 0; i < out.size(); ++i) peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    }
    if (c.carried)
      EXPECT_GT(peak, 2000.0f * std::fabs(c.level)) << c.level;
    else
      EXPECT_EQ(peak, 0.0f) << c.level;
  }
}

// Values far outside 0..1, as a corrupt session or preset brings them: each is kept as received (getParameter
// answers its bits), but the engine applies it as the nearer end of 0..1, a NaN as 0. So the output is finite
// and is, bit for bit, that of a twin given the applied value, both while the value holds and after it is set
// back; the Output and Transpose texts, which show what the engine applies, are the twin's.
TEST(Recovery, ValuesFarOutsideZeroToOneAreKeptAndAppliedAtTheNearerEnd) {
  const float values[] = {kNaN, kInf, -kInf, 1e38f, -1e38f, 1.5f, -0.5f, -1e-40f};
  for (VstInt32 index = kOutput; index <= kDetune; ++index) {
    for (const float value : values) {
      SCOPED_TRACE(testing::Message() << "index " << index << " value " << value);
      const float applied = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
      FakeHost host, twin;
      for (FakeHost* h : {&host, &twin}) h->setParameter(kMix, 0.5f);
      Stereo in = noise(4096, 6), out(4096), twinOut(4096);
      host.processReplacing(in.ptr(), out.ptr(), 4096);
      twin.processReplacing(in.ptr(), twinOut.ptr(), 4096);
      const float sane = host.getParameter(index);

      host.setParameter(index, value);
      twin.setParameter(index, applied);
      const float kept = host.getParameter(index);
      EXPECT_EQ(std::memcmp(&kept, &value, sizeof kept), 0) << "kept as received: " << kept;
      if (index == kOutput || index == kTranspose) {
        EXPECT_EQ(host.text(effGetParamDisplay, index), twin.text(effGetParamDisplay, index));
      }
      for (int block = 0; block < 4; ++block) {
        Stereo next = noise(4096, 7 + block);
        host.processReplacing(next.ptr(), out.ptr(), 4096);
        twin.processReplacing(next.ptr(), twinOut.ptr(), 4096);
        ASSERT_EQ(firstNonFinite(out), -1) << "block " << block;
        ASSERT_TRUE(sameSamples(out, twinOut)) << "block " << block;
        if (block == 1) {
          for (FakeHost* h : {&host, &twin}) h->setParameter(index, sane);
        }
      }
    }
  }
}

// The issue as a host meets it: one NaN in a stream of noise, then ten seconds of silence and new
// input, through both callbacks and in place.
TEST(Recovery, OneNaNDoesNotPoisonTheSession) {
  FakeHost host;
  Stereo in = noise(512, 8);
  for (int block = 0; block < 900; ++block) {
    Stereo buffer = block < 400 || block > 500 ? in : Stereo(512);
    if (block == 10) buffer.left[100] = kNaN;
    if (block % 2)
      host.processReplacing(buffer.ptr(), buffer.ptr(), 512);
    else {
      Stereo out(512);
      host.process(buffer.ptr(), out.ptr(), 512);
      buffer = out;
    }
    const long bad = firstNonFinite(buffer);
    if (block == 10)
      EXPECT_EQ(bad, 100);
    else
      ASSERT_EQ(bad, -1) << "block " << block;
  }
}
