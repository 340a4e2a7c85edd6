// Seeded random abuse of the editor as a hostile host and a restless user would give it: opening and
// closing in any order, idles, the dispatcher's editor and key opcodes with any modifier float, knob
// modes of any number, parameter values of every odd kind (NaN, infinities, huge, negative, beyond
// 1) and program changes, and presses, drags, releases and wheel turns anywhere, with any buttons,
// on the offscreen window. Whatever arrives, every control shows what the effect stores (NaN for
// NaN), and nothing reaches undefined behaviour (the sanitizer tree runs it too). Some sessions have
// a second thread setting parameters, as a host's automation does, while the window is used.
//
// RESONANCE_STRESS_SEED and RESONANCE_STRESS_LENGTH choose the run as for stress_test; a failure
// names both.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "control.h"
#include "editor_host.h"
#include "frame.h"
#include "knob_mode.h"
#include "stress_replay.h"

namespace {

using editor_test::EditorHost;
using stress::replay;

// Presses, moves and releases given to the window.
unsigned long long mouseEvents = 0;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

float oddValue(std::mt19937& rng) {
  static const float kOdd[] = {kNaN,    -kNaN,  kInf,  -kInf,  kLargest, -kLargest, 1e38f, -1e38f, 1e30f,
                               -1.0f,   -0.5f,  1.5f,  3.0f,   40.0f,    -1e-40f,   1e-45f, -0.0f, 0.0f,
                               1.0f,    0.5f,   0.51f, 0.52f,  0.99f,    2e9f,      -3e9f,  5e18f, 1e19f};
  if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
  return kOdd[std::uniform_int_distribution<size_t>(0, std::size(kOdd) - 1)(rng)];
}

// A point on a control, anywhere in the frame, just outside it, or as far away as coordinates go.
CPoint oddPoint(EditorHost& host, std::mt19937& rng) {
  const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
  if (kind < 5) {
    const int view = std::uniform_int_distribution<int>(0, editor_test::kViewCount - 1)(rng);
    const CPoint centre = host.centreOf(view);
    std::uniform_int_distribution<int> jitter(-12, 12);
    return CPoint(centre.h + jitter(rng), centre.v + jitter(rng));
  }
  if (kind < 8) {
    return CPoint(std::uniform_int_distribution<int>(-20, 340)(rng), std::uniform_int_distribution<int>(-20, 245)(rng));
  }
  static const std::int32_t kFar[] = {-2147483647 - 1, 2147483647, -40000, 40000, -1, 320, 225};
  return CPoint(kFar[std::uniform_int_distribution<size_t>(0, std::size(kFar) - 1)(rng)],
                kFar[std::uniform_int_distribution<size_t>(0, std::size(kFar) - 1)(rng)]);
}

CButtonState oddButtons(std::mt19937& rng) {
  const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
  if (kind < 5) return kLButton;
  if (kind < 7) return kLButton | (std::uniform_int_distribution<int>(0, 7)(rng) << 3);  // with modifiers
  if (kind < 9) return std::uniform_int_distribution<CButtonState>(0, 63)(rng);
  return static_cast<CButtonState>(rng());  // bits no event defines
}

bool sameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Whether every control of the open window shows what the effect stores, the lamp lit while `suspended` too; the
// first that does not is described in `why`.
bool controlsFollowTheEffect(EditorHost& host, bool suspended, std::string& why) {
  using namespace editor_test;
  struct Pair {
    int view;
    VstInt32 index;
  };
  static const Pair kPairs[] = {
      {kDecayKnobView, 2},     {kDecayDisplayView, 2},     {kDampKnobView, 3},      {kDampDisplayView, 3},
      {kTransposeKnobView, 4}, {kTransposeDisplayView, 4}, {kTuneKnobView, 5},      {kTuneDisplayView, 5},
      {kDetuneKnobView, 6},    {kDetuneDisplayView, 6},    {kMixKnobView, 1},       {kMixDisplayView, 1},
      {kOutputKnobView, 0},    {kBypassButtonView, 7},     {kBypassLedView, 7},
  };
  for (const Pair& p : kPairs) {
    const float shown = host.view<CControl>(p.view)->getValue();
    const float stored = p.view == kBypassLedView && suspended ? 1.0f : host.getParameter(p.index);
    if (!sameValue(shown, stored)) {
      why = "view " + std::to_string(p.view) + " shows " + std::to_string(shown) + ", parameter " +
            std::to_string(p.index) + " is " + std::to_string(stored);
      return false;
    }
  }
  // The gain the engine applies: the value within 0..1, a NaN as 0.
  const float kept = host.getParameter(0);
  const double p = kept >= 0.0f ? std::min(kept, 1.0f) : 0.0f;
  const float gain = static_cast<float>(4.0 * p * p);
  const float shown = host.view<CControl>(kOutputDisplayView)->getValue();
  if (!sameValue(shown, gain)) {
    why = "the Output display shows " + std::to_string(shown) + " for a gain of " + std::to_string(gain);
    return false;
  }
  return true;
}

// One session: an effect with its editor, 200 steps, and a second thread in some sessions.
void runSession(unsigned long session) {
  stress::currentSession = session;
  std::mt19937 rng(stress::sessionSeed(session));
  const std::int32_t savedMode = getProcessKnobMode();
  EditorHost host;
  const bool automation = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
  std::atomic<bool> running{automation};
  std::thread automator;
  if (automation) {
    automator = std::thread([&host, &running, seed = rng()] {
      std::mt19937 own(seed);
      while (running) host.setParameter(std::uniform_int_distribution<VstInt32>(-1, 8)(own), oddValue(own));
    });
  }
  bool pressed = false;
  bool suspended = false;
  for (int step = 0; step < 200; ++step) {
    const int what = std::uniform_int_distribution<int>(0, 99)(rng);
    OffscreenWindow* window = host.window();
    if (what < 6) {
      host.open();
    } else if (what < 9) {
      host.closeEditor();
      pressed = false;
    } else if (what < 25) {
      host.idle();
    } else if (what < 45) {
      host.setParameter(std::uniform_int_distribution<VstInt32>(-2, 9)(rng), oddValue(rng));
    } else if (what < 48) {
      host.dispatch(effSetProgram, 0, std::uniform_int_distribution<int>(-1, 6)(rng));
    } else if (what < 55) {
      static const VstInt32 kCharacters[] = {0, 'a', ' ', -1, 255, 65536, -2147483647 - 1};
      static const VstIntPtr kKeys[] = {0, 1, 13, 255, 256, -1, 100000};
      host.dispatch(std::uniform_int_distribution<int>(0, 1)(rng) ? effEditKeyDown : effEditKeyUp,
                    kCharacters[std::uniform_int_distribution<size_t>(0, std::size(kCharacters) - 1)(rng)],
                    kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(rng)], nullptr,
                    std::uniform_int_distribution<int>(0, 1)(rng) ? oddValue(rng) : float(rng() % 16));
    } else if (what < 58) {
      static const VstIntPtr kModes[] = {kCircularMode, kRelativCircularMode, kLinearMode, 3, -1, 1000};
      host.dispatch(effSetEditKnobMode, 0, kModes[std::uniform_int_distribution<size_t>(0, std::size(kModes) - 1)(rng)]);
    } else if (what < 60) {
      ERect* rect = nullptr;
      host.dispatch(effEditGetRect, 0, 0, &rect);
      host.dispatch(effEditDraw, 0, 0, rect);
    } else if (what < 62) {
      suspended = std::uniform_int_distribution<int>(0, 1)(rng) == 0;
      host.dispatch(effMainsChanged, 0, suspended ? 0 : 1);
    } else if (window && what < 72) {
      window->mouseDown(oddPoint(host, rng), oddButtons(rng));
      ++mouseEvents;
      pressed = true;
    } else if (window && what < 90) {
      // Moves come mostly while pressed, as a drag; a few without any press.
      const int moves = std::uniform_int_distribution<int>(1, 8)(rng);
      for (int k = 0; k < moves; ++k) window->mouseMove(oddPoint(host, rng), pressed ? oddButtons(rng) : 0);
      mouseEvents += moves;
    } else if (window && what < 93) {
      static const float kNotches[] = {1.0f, -1.0f, 0.25f, -3.0f, 0.0f, 1e30f, -1e30f, kInf, -kInf, kNaN};
      window->wheel(oddPoint(host, rng), kNotches[std::uniform_int_distribution<size_t>(0, std::size(kNotches) - 1)(rng)],
                    oddButtons(rng) & ~kLButton);
      ++mouseEvents;
    } else if (window && what < 96) {
      window->mouseUp(oddPoint(host, rng), oddButtons(rng) & ~kLButton);
      ++mouseEvents;
      pressed = false;
    } else if (window) {
      // The about plate's trigger, shown or hidden, then anywhere.
      window->click(CPoint(300, 40), kLButton);
      window->click(oddPoint(host, rng), oddButtons(rng));
      mouseEvents += 4;
    }
    if (!automation && host.frame()) {
      std::string why;
      ASSERT_TRUE(controlsFollowTheEffect(host, suspended, why)) << why << " after step " << step << "; " << replay();
    }
  }
  running = false;
  if (automator.joinable()) automator.join();
  if (host.frame()) {
    host.idle();
    std::string why;
    ASSERT_TRUE(controlsFollowTheEffect(host, suspended, why)) << why << " at the end; " << replay();
  }
  // Either way out: closed by the host first, or the effect closed with its window still open.
  if (std::uniform_int_distribution<int>(0, 1)(rng)) host.closeEditor();
  host.closeEffect();
  setProcessKnobMode(savedMode);
}

}  // namespace

TEST(EditorStress, RandomSessions) {
  std::printf("editor stress: seed %lu, %lu sessions\n", stress::kSeed, stress::kLength);
  for (unsigned long session = 0; session < stress::kLength; ++session) {
    runSession(session);
    if (HasFatalFailure()) return;
  }
  std::printf("editor stress: %llu calls through the effect's record, %llu mouse events\n",
              EditorHost::callsMade.load(), mouseEvents);
}
