// `resonance live` on a JACK server of the test's own: what it plays is what `resonance render` writes for the same
// signal, program and block size, sample for sample, also after JACK changes its buffer size; it connects where
// asked, refuses what is not there in one line, takes another name when its own is taken, follows its editor's
// window and ends cleanly on a signal or when the server goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "jack_test_client.h"
#include "jack_test_server.h"
#include "live_process.h"
#include "support.h"
#include "test_display.h"

namespace {

constexpr int kRate = 48000;
constexpr double kStartSeconds = 10.0;  // for the program to come up under a loaded machine's sanitizers
constexpr double kEndSeconds = 10.0;

// Two seconds that ring the strings and then let them ring: noise bursts and a glide, different in each channel.
void testSignal(std::vector<float>& left, std::vector<float>& right) {
  const std::size_t frames = 2 * kRate;
  left.assign(frames, 0.0f);
  right.assign(frames, 0.0f);
  std::uint32_t state = 35u;
  for (std::size_t i = 0; i < frames; ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(static_cast<std::int32_t>(state)) / 2147483648.0f;
    const bool burst = (i / 6000) % 4 == 0;
    left[i] = burst ? 0.5f * noise : 0.0f;
    right[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * (110.0 + i * 0.002) * i / kRate));
  }
}

std::string lineCount(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  return std::to_string(lines);
}

// Plays the signal through the running program from the first period after a change of JACK's buffer size to
// `period` (the program then switches the effect off and on, which resets the strings), and renders it with
// `resonance render` at the same block size. The recording must hold the rendering exactly. Both offsets are found
// here, not assumed: how many periods of silence the program ran after the change before the signal reached it
// (the order JACK runs the two clients in), and how late the recording is (the tester at both ends of the chain
// hears the program a period later).
void expectRecordingEqualsRender(JackTestClient& tester, jack_nframes_t period, const std::vector<std::string>& options,
                                 ScratchFolder& folder) {
  std::vector<float> left, right;
  testSignal(left, right);
  const std::size_t slack = 8 * period;
  ASSERT_EQ(tester.playAndRecordAfterResize(left, right, left.size() + slack, period), 0);
  ASSERT_EQ(tester.bufferSize(), period);
  ASSERT_TRUE(tester.waitUntilRecorded(30.0));
  const std::vector<float>& got = tester.recorded(0);

  for (std::size_t silentPeriods = 0; silentPeriods < 3; ++silentPeriods) {
    const std::size_t lead = silentPeriods * period;
    Audio dry;
    dry.channels = 2;
    dry.sampleRate = kRate;
    dry.frames = static_cast<sf_count_t>(lead + left.size());
    dry.samples.assign(2 * lead, 0.0f);
    for (std::size_t i = 0; i < left.size(); ++i) {
      dry.samples.push_back(left[i]);
      dry.samples.push_back(right[i]);
    }
    writeAudio(folder.path("dry.wav"), dry);
    std::vector<std::string> render{"render", folder.path("dry.wav"), folder.path("wet.wav"), "--tail", "0",
                                    "--block", std::to_string(period)};
    render.insert(render.end(), options.begin(), options.end());
    const HostRun rendered = runHost(render);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const Audio wet = readAudio(folder.path("wet.wav"));
    ASSERT_EQ(wet.frames, dry.frames);
    float loudest = 0.0f;
    for (const float x : wet.samples) loudest = std::max(loudest, std::fabs(x));
    ASSERT_GT(loudest, 0.01f) << "the rendering is silent; the comparison would prove nothing";

    // The recording starts in the period the signal starts, so the rendering's silent lead is not in it.
    const auto matchesAt = [&](std::size_t offset) {
      for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < left.size(); ++i) {
          const float want = wet.at(static_cast<sf_count_t>(lead + i), c);
          if (std::memcmp(&tester.recorded(c)[offset + i], &want, sizeof want) != 0) return false;
        }
      }
      return true;
    };
    for (std::size_t offset = 0; offset <= slack; ++offset) {
      if (!matchesAt(offset)) continue;
      testing::Test::RecordProperty("offset_frames", static_cast<int>(offset));
      std::printf("the recording equals the rendering, sample for sample, %zu frames late, after %zu periods of "
                  "silence\n", offset, silentPeriods);
      return;
    }
  }
  std::size_t heard = 0;
  while (heard < got.size() && std::fabs(got[heard]) < 1e-6f) ++heard;
  FAIL() << "no lead of silence up to 2 periods and no offset up to 8 periods make the recording equal the "
            "rendering; the recording is first louder than 1e-6 at frame "
         << heard;
}

void connectThrough(JackTestClient& tester, const std::string& client) {
  tester.connect(tester.portName("out_1"), client + ":in_1");
  tester.connect(tester.portName("out_2"), client + ":in_2");
  tester.connect(client + ":out_1", tester.portName("in_1"));
  tester.connect(client + ":out_2", tester.portName("in_2"));
}

struct RoundTrip {
  int startPeriod;  // the server's at start
  jack_nframes_t period;  // the one it changes to
  const char* program;
};

// Programs whose Tune and Detune are program 0's: `render` switches the effect on with a program just applied, so a
// Tune or Detune glide from program 0's values is under way in its first samples, while the program on JACK has had
// its glides snapped by the switch off and on.
class LiveRoundTrip : public testing::TestWithParam<RoundTrip> {};

}  // namespace

TEST_P(LiveRoundTrip, AfterABufferSizeChangePlaysWhatRenderWritesSampleForSample) {
  JackTestServer server(GetParam().startPeriod, kRate);
  JackTestClient tester;
  ScratchFolder folder;
  LiveProcess live({"--no-editor", "--program", GetParam().program});
  ASSERT_TRUE(live.waitForOutput("live: JACK client 'Resonance'", kStartSeconds)) << live.err();
  connectThrough(tester, "Resonance");
  expectRecordingEqualsRender(tester, GetParam().period, {"--program", GetParam().program}, folder);
  live.signal(SIGINT);
  EXPECT_EQ(live.waitForExit(kEndSeconds), 130) << live.err();
  EXPECT_TRUE(tester.waitForNoPort("Resonance:in_1", 2.0)) << "the ports are unregistered at the end";
}

INSTANTIATE_TEST_SUITE_P(Periods, LiveRoundTrip,
                         testing::Values(RoundTrip{512, 256, "Low & Dark"}, RoundTrip{256, 64, "High"},
                                         RoundTrip{256, 1024, "0"}));

TEST(Live, WithoutAServerSaysSoInOneLine) {
  const std::string absent = JackTestServer::absentServerName();
  const HostRun run = runProgram(hostBinary(), {"live", "--no-editor"}, {"JACK_DEFAULT_SERVER=" + absent});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "resonance: no JACK server '" + absent +
                         "' is running (start one with jackd, or run PipeWire's JACK service)\n");
}

TEST(Live, ConnectsTheSystemsPortsOrTheNamedOnes) {
  JackTestServer server(256, kRate);
  JackTestClient tester;
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> in1, in2, out1, out2;
  };
  const std::string t = jack_get_client_name(tester.handle());
  const std::vector<Case> cases = {
      {{"--connect"}, {"system:capture_1"}, {"system:capture_2"}, {"system:playback_1"}, {"system:playback_2"}},
      {{"--connect", t + "," + t}, {t + ":out_1"}, {t + ":out_2"}, {t + ":in_1"}, {t + ":in_2"}},
      // One port takes every channel; an empty side is left alone.
      {{"--connect", t + ":out_2,"}, {t + ":out_2"}, {t + ":out_2"}, {}, {}},
      {{"--connect", ",system:playback_2"}, {}, {}, {"system:playback_2"}, {"system:playback_2"}},
      {{}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"--no-editor"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    LiveProcess live(arguments);
    ASSERT_TRUE(live.waitForOutput("live: JACK client", kStartSeconds)) << live.err();
    const std::string label = c.arguments.empty() ? "no --connect" : c.arguments.back();
    EXPECT_EQ(tester.connections("Resonance:in_1"), c.in1) << label;
    EXPECT_EQ(tester.connections("Resonance:in_2"), c.in2) << label;
    EXPECT_EQ(tester.connections("Resonance:out_1"), c.out1) << label;
    EXPECT_EQ(tester.connections("Resonance:out_2"), c.out2) << label;
    live.signal(SIGINT);
    EXPECT_EQ(live.waitForExit(kEndSeconds), 130) << live.err();
    ASSERT_TRUE(tester.waitForNoPort("Resonance:in_1", 2.0));
  }
}

TEST(Live, RefusesAConnectionToWhatIsNotThereInOneLine) {
  JackTestServer server(256, kRate);
  JackTestClient tester;
  const struct {
    const char* connect;
    const char* message;
  } cases[] = {
      {"nosuch,system", "resonance: no JACK client or port 'nosuch' to connect the inputs from (audio outputs: "},
      {"system,nosuch:in", "resonance: no JACK client or port 'nosuch:in' to connect the outputs to (audio inputs: "},
      {"system:playback_1,system", "resonance: the JACK port 'system:playback_1' is not an audio output to connect "
                                   "the inputs from\n"},
  };
  for (const auto& c : cases) {
    LiveProcess live({"--no-editor", "--connect", c.connect});
    EXPECT_EQ(live.waitForExit(kEndSeconds), 1) << c.connect;
    EXPECT_EQ(live.err().rfind(c.message, 0), 0u) << live.err();
    EXPECT_EQ(lineCount(live.err()), "1") << live.err();
    EXPECT_TRUE(tester.waitForNoPort("Resonance:in_1", 2.0)) << "the client is closed after the refusal";
  }
}

TEST(Live, ASecondInstanceOfTheSameNameIsRenamedByJack) {
  JackTestServer server(256, kRate);
  JackTestClient tester;
  LiveProcess first({"--no-editor"});
  ASSERT_TRUE(first.waitForOutput("live: JACK client 'Resonance',", kStartSeconds)) << first.err();
  LiveProcess second({"--no-editor"});
  ASSERT_TRUE(second.waitForOutput("live: JACK client 'Resonance-01',", kStartSeconds)) << second.err();
  EXPECT_TRUE(tester.waitForPort("Resonance-01:out_2", 2.0));
  LiveProcess named({"--no-editor", "--name", "Strings"});
  ASSERT_TRUE(named.waitForOutput("live: JACK client 'Strings',", kStartSeconds)) << named.err();
  EXPECT_TRUE(tester.waitForPort("Strings:in_1", 2.0));
  for (LiveProcess* live : {&first, &second, &named}) {
    live->signal(SIGTERM);
    EXPECT_EQ(live->waitForExit(kEndSeconds), 130) << live->err();
  }
}

TEST(Live, EndsWithOneLineWhenTheServerStops) {
  auto server = std::make_unique<JackTestServer>(256, kRate);
  LiveProcess live({"--no-editor"});
  ASSERT_TRUE(live.waitForOutput("live: JACK client", kStartSeconds)) << live.err();
  server.reset();
  EXPECT_EQ(live.waitForExit(kEndSeconds), 1);
  EXPECT_EQ(live.err(), "resonance: the JACK server stopped\n");
}

TEST(LiveEditor, IsAWindowTitledWithTheClientAndProgramThatEndsTheProgramWhenClosed) {
  JackTestServer server(256, kRate);
  JackTestClient tester;
  x11_test::TestDisplay screen;
  LiveProcess live({"--program", "3", "--name", "Stage"});
  ASSERT_TRUE(live.waitForOutput("live: JACK client 'Stage'", kStartSeconds)) << live.err();
  Display* display = screen.display();
  XWindowId window = 0;
  std::string title;
  // The window is found by its title, as a window manager shows it; the title follows the client's name and the
  // program within a few idles.
  for (int round = 0; round < 200 && title != "Stage - Low & Dark"; ++round) {
    for (const XWindowId child : screen.children(screen.root())) {
      char* name = nullptr;
      if (XFetchName(display, child, &name) && name != nullptr) {
        if (std::string(name).rfind("Stage", 0) == 0) {
          window = child;
          title = name;
        }
        XFree(name);
      }
    }
    if (title != "Stage - Low & Dark") usleep(20000);
  }
  ASSERT_NE(window, 0u) << "no window titled for the client";
  EXPECT_EQ(title, "Stage - Low & Dark");
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
  EXPECT_EQ(attributes.width, 320);
  EXPECT_EQ(attributes.height, 225);
  EXPECT_EQ(screen.children(window).size(), 1u) << "the editor is the window's one child";

  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XSync(display, False);
  EXPECT_EQ(live.waitForExit(kEndSeconds), 0) << live.err();
  EXPECT_EQ(live.err(), "");
  EXPECT_TRUE(tester.waitForNoPort("Stage:in_1", 2.0));
  EXPECT_TRUE(screen.childrenOnceThereAre(screen.root(), 0).empty()) << "the window is gone";
}

TEST(LiveEditor, WithoutADisplayIsRefusedBeforeJackIsTouched) {
  const std::string absent = JackTestServer::absentServerName();
  const HostRun run = runProgram(hostBinary(), {"live"}, {"JACK_DEFAULT_SERVER=" + absent, "DISPLAY="});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "resonance: no display (DISPLAY is not set) for the editor; run with --no-editor to play "
                     "without it\n");
}
