// `resonance live` at a 64-frame period with its editor open on a private X server while the pointer turns a knob
// the whole time and a signal plays through it: the server reports no xrun that the program caused, no period at
// whose end its callback was still running. The xruns of a shared machine's scheduling, the dummy driver's timer
// waking late or a client not yet woken when the period ended, are counted and shown, not failed: the driver alone
// has them too; in the sanitizers' tree they are all only shown. Only `make stress` runs it, for a minute: on a busy
// machine even the program's own xruns measure the machine. RESONANCE_LIVE_SECONDS sets the length (a few seconds
// when unset).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "face_layout.h"
#include "jack_test_client.h"
#include "jack_test_server.h"
#include "live_process.h"
#include "support.h"
#include "test_display.h"

namespace {

std::string trimmed(const std::string& text) {
  const auto end = text.find_last_not_of(" \n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

constexpr int kRate = 48000;
constexpr int kPeriod = 64;

double lengthSeconds() {
  const char* text = std::getenv("RESONANCE_LIVE_SECONDS");
  const double seconds = text != nullptr ? std::atof(text) : 5.0;
  return seconds > 0.0 ? seconds : 5.0;
}

XWindowId windowTitled(x11_test::TestDisplay& screen, const std::string& prefix) {
  for (int round = 0; round < 250; ++round) {
    for (const XWindowId child : screen.children(screen.root())) {
      char* name = nullptr;
      if (XFetchName(screen.display(), child, &name) && name != nullptr) {
        const bool match = std::string(name).rfind(prefix, 0) == 0;
        XFree(name);
        if (match) return child;
      }
    }
    usleep(20000);
  }
  return 0;
}

}  // namespace

TEST(LiveStress, NoXrunAtA64FramePeriodWithTheEditorTurningAKnob) {
  const double seconds = lengthSeconds();
  // As a live server runs: a client that is late costs an xrun.
  JackTestServer server(kPeriod, kRate, JackTestServer::Mode::kAsynchronous);
  JackTestClient tester;
  x11_test::TestDisplay screen;
  ScratchFolder folder;
  LiveProcess live({"--verbose", "--state", folder.path("settings")});
  ASSERT_TRUE(live.waitForOutput("live: JACK client 'Resonance'", 10.0)) << live.err();
  const XWindowId window = windowTitled(screen, "Resonance");
  ASSERT_NE(window, 0u);
  tester.connect(tester.portName("out_1"), "Resonance:in_1");
  tester.connect(tester.portName("out_2"), "Resonance:in_2");
  tester.connect("Resonance:out_1", tester.portName("in_1"));
  tester.connect("Resonance:out_2", tester.portName("in_2"));

  std::vector<float> left(static_cast<std::size_t>(seconds * kRate) + kRate), right;
  std::uint32_t state = 64u;
  for (float& s : left) {
    state = state * 1664525u + 1013904223u;
    s = 0.25f * static_cast<float>(static_cast<std::int32_t>(state)) / 2147483648.0f;
  }
  right = left;
  // Counted from here: the program's first periods (a fresh process's first touches of its code and memory) are not
  // the steady state a minute on stage is made of.
  const std::uint32_t xrunsBefore = tester.xrunCount();
  const std::size_t logBefore = server.log().size();
  tester.playAndRecord(left, right, left.size());

  // The Decay knob dragged up and down, a step every 20 ms, as a hand would.
  const FaceArea knob = kKnobPlaces[0].knob;
  const int x = static_cast<int>(knob.centreX());
  const int y = static_cast<int>(knob.centreY());
  screen.movePointer(window, x, y);
  screen.button(1, true);
  const int steps = static_cast<int>(seconds * 50);
  for (int step = 0; step < steps; ++step) {
    const int phase = step % 100;
    screen.movePointer(window, x, y - (phase < 50 ? phase : 100 - phase));
    usleep(20000);
  }
  screen.button(1, false);
  screen.movePointer(window, x, y - 30);
  usleep(100000);

  const std::uint32_t xruns = tester.xrunCount() - xrunsBefore;
  EXPECT_GT(tester.takePeak(), 0.0f) << "the signal came through";
  live.signal(SIGINT);
  EXPECT_EQ(live.waitForExit(10.0), 130) << live.err();
  // What the server says of each xrun: its driver woke late, or a client had not finished (and in which state).
  int driverLate = 0, notWoken = 0, stillRunning = 0, other = 0;
  std::string notWokenClients;
  std::istringstream log(server.log().substr(logBefore));
  std::string line;
  while (std::getline(log, line)) {
    if (line.find("XRun") == std::string::npos) continue;
    if (line.find("JackTimedDriver::Process XRun") != std::string::npos) {
      ++driverLate;
    } else if (line.find("was not finished, state = Triggered") != std::string::npos) {
      ++notWoken;
      const auto from = line.find("client = ");
      const auto to = line.find(" was not finished");
      if (from != std::string::npos && to > from) notWokenClients += " " + line.substr(from + 9, to - from - 9);
    } else if (line.find("client = Resonance was not finished") != std::string::npos) {
      ++stillRunning;
      // The sanitizers' checks make every call several times slower and their timing says nothing of the program's.
      if (!RESONANCE_SANITIZED) ADD_FAILURE() << "an xrun of the program's own: " << line;
    } else {
      ++other;
    }
  }
  std::printf("%.0f s at %d frames a period (%.2f ms) with the editor turning a knob: %u xruns reported (the "
              "program counted, from its start: %s); the server's log: %d driver woke late, %d client not yet woken (%s), %d "
              "Resonance still running, %d other\n",
              seconds, kPeriod, 1000.0 * kPeriod / kRate, xruns, trimmed(live.err()).c_str(), driverLate, notWoken,
              notWokenClients.empty() ? "none" : notWokenClients.c_str() + 1, stillRunning, other);
  EXPECT_EQ(live.err().rfind("resonance: JACK reported ", 0), 0u) << live.err();
  // The knob moved the value the program keeps: it is no longer program 0's.
  const std::string settings = fileBytes(folder.path("settings"));
  ASSERT_NE(settings.find("\nDecay = "), std::string::npos) << settings;
  EXPECT_EQ(settings.find("\nDecay = 0.25  #"), std::string::npos) << settings;
}
