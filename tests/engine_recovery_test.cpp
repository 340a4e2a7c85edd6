// The effect recovers by itself from numbers that are not finite: such an input sample excites no
// string but reaches the dry path as it is, and a bank that a value far outside 0..1 has made
// non-finite starts again from silence at the end of the call, while the value itself is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fake_host.h"
#include "resonance_parameter.h"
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

bool sameBits(const Stereo& a, const Stereo& b) {
  return a.left == b.left && a.right == b.right;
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
        EXPECT_TRUE(sameBits(out, twinOut)) << bad << " channel " << channel;
      }
    }
  }
}

// Values far outside 0..1 that make the bank non-finite: while the value holds, the output may be
// anything; once it is set back, the very next block sounds as a freshly reset bank would, and the
// value was stored as received.
TEST(Recovery, ABankMadeNonFiniteStartsAgainFromSilence) {
  struct Case {
    VstInt32 index;
    float value;
  };
  const Case cases[] = {
      {kDecay, -1e-40f}, {kDecay, -1.0f}, {kDecay, kNaN},   {kDecay, kInf}, {kDecay, -kInf}, {kDecay, 1e38f},
      {kDamp, kNaN},    {kDamp, -kInf}, {kDamp, -1e38f}, {kDamp, -3.0f},
  };
  for (const Case& c : cases) {
    for (const VstInt32 badFrames : {64, 4096}) {
      FakeHost host, fresh;
      host.setParameter(kMix, 0.5f);
      fresh.setParameter(kMix, 0.5f);
      Stereo in = noise(4096, 6), out(4096), freshOut(4096);
      host.processReplacing(in.ptr(), out.ptr(), 4096);
      const float sane = host.getParameter(c.index);
      host.setParameter(c.index, c.value);
      const float kept = host.getParameter(c.index);
      EXPECT_TRUE(kept == c.value || (std::isnan(kept) && std::isnan(c.value))) << "stored as received";
      host.processReplacing(in.ptr(), out.ptr(), badFrames);
      host.setParameter(c.index, sane);

      Stereo next = noise(4096, 7);
      host.processReplacing(next.ptr(), out.ptr(), 4096);
      fresh.processReplacing(next.ptr(), freshOut.ptr(), 4096);
      EXPECT_EQ(firstNonFinite(out), -1) << "index " << c.index << " value " << c.value << " frames " << badFrames;
      EXPECT_TRUE(sameBits(out, freshOut)) << "index " << c.index << " value " << c.value << " frames " << badFrames;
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
