// The host's Bypass and the strings held silent while suspended are two things: whatever order of suspends,
// resumes and Bypass changes a host sends, parameter 7 and its text are the host's last value, the strings are
// silent while suspended, and a resume gives the sound of the host's value.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fake_host.h"
#include "resonance_parameter.h"
#include "stereo.h"

namespace {

// A sequence of host calls, in words: "S" suspends (effMainsChanged 0), "R" resumes (effMainsChanged 1), "R2"
// resumes with effMainsChanged 2, "B<v>" sets parameter 7 to v.
void play(FakeHost& host, const std::string& steps) {
  std::istringstream words(steps);
  std::string word;
  while (words >> word) {
    if (word == "S")
      host.dispatch(effMainsChanged, 0, 0);
    else if (word == "R")
      host.dispatch(effMainsChanged, 0, 1);
    else if (word == "R2")
      host.dispatch(effMainsChanged, 0, 2);
    else
      host.setParameter(kBypass, std::stof(word.substr(1)));
  }
}

// A sine through the strings; then silence, so what is heard is the strings ringing out.
std::vector<float> sound(FakeHost& host) {
  Stereo in(2048), out(2048);
  for (std::size_t n = 0; n < 1024; ++n) in.left[n] = in.right[n] = 0.5f * static_cast<float>((n % 100) < 50);
  host.processReplacing(in.ptr(), out.ptr(), 2048);
  out.left.insert(out.left.end(), out.right.begin(), out.right.end());
  return out.left;
}

}  // namespace

TEST(SuspendAndBypass, TheHostsBypassSurvivesEverySequence) {
  struct Case {
    const char* steps;
    float hostBypass;  // what getParameter(7) answers afterwards
    bool suspended;    // whether the sequence leaves the effect suspended
  };
  const Case cases[] = {
      {"S", 0.0f, true},
      {"B1 S", 1.0f, true},
      {"S R", 0.0f, false},
      {"S R2", 0.0f, false},
      {"B1 S R", 1.0f, false},
      {"S S R", 0.0f, false},
      {"S S S R", 0.0f, false},
      {"B1 S S R", 1.0f, false},
      {"S B1 R", 1.0f, false},  // a host restores its session before it resumes
      {"B1 S B0 R", 0.0f, false},
      {"S B1 S R", 1.0f, false},
      {"S B1 S B0 R R", 0.0f, false},
      {"S R R", 0.0f, false},
      {"R", 0.0f, false},
      {"B1 R S", 1.0f, true},
      {"S R S", 0.0f, true},
      {"S B0.999 R", 0.0f, false},
      {"B1 S B0.5", 0.0f, true},
  };
  for (const Case& c : cases) {
    FakeHost host;
    play(host, c.steps);
    EXPECT_EQ(host.getParameter(kBypass), c.hostBypass) << c.steps;
    EXPECT_EQ(host.text(effGetParamDisplay, kBypass), c.hostBypass != 0.0f ? " bypassed " : " process ") << c.steps;

    // The sound is that of a fresh effect with the host's Bypass, or with the strings silent while suspended.
    FakeHost fresh;
    fresh.setParameter(kBypass, c.suspended ? 1.0f : c.hostBypass);
    EXPECT_TRUE(sound(host) == sound(fresh)) << c.steps;
  }
}
