// The CLAP edition through its binary interface, loaded by our own host: the factory, every extension, a host
// that offers none, the texts both ways, the sound against the VST 2 edition's with changes at odd offsets,
// the editor's changes reaching the host, and many instances made and ended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "clap_session.h"
#include "effect_state.h"
#include "resonance_core.h"
#include "tail_rule.h"
#include "clap_test_host.h"
#include "fake_host.h"
#include "resonance_clap.h"

namespace {

using clap_test::ClapTestHost;
using clap_test::InputEvents;
using clap_test::OutputEvents;

// The id the descriptor must carry and the one create must accept; any drift between the two tests
// fails here.
constexpr char kId[] = "org.resonance-project.resonance";

// The window system the library under test is built for, chosen at compile time; asking for the
// other platform's name would make gui->create fail.
const char* windowApi() {
#if defined(_WIN32)
  return kClapWindowApiWin32;
#else
  return kClapWindowApiX11;
#endif
}

// The factory holds one plug-in, so index 0 has a descriptor and index 1, the first past the end,
// must give null rather than a stray pointer.
TEST(ClapFactory, OffersOnePluginDescribedAsResonance) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  EXPECT_TRUE(clapVersionIsCompatible(host.entry().clap_version));
  EXPECT_EQ(host.entry().get_factory("clap.preset-discovery-factory"), nullptr);
  const clap_plugin_factory& factory = host.factory();
  ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
  EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
  const clap_plugin_descriptor* d = factory.get_plugin_descriptor(&factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->id, kId);
  EXPECT_STREQ(d->name, "Resonance");
  EXPECT_STREQ(d->vendor, "The Resonance project");
  EXPECT_STREQ(d->version, RESONANCE_VERSION);
  std::vector<std::string> features;
  // The feature list has no count: it ends at a null pointer, which stops the loop.
  for (const char* const* f = d->features; *f; ++f) features.push_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "reverb", "stereo"}));

  EXPECT_EQ(host.create("org.resonance-project.other"), nullptr);
  // CLAP versions with major number 0 are not compatible with 1.x, so the right id must still be
  // refused here. The version is put back before the last create, whose success shows that the
  // version alone caused the refusal.
  host.record.clap_version = {0, 9, 0};
  EXPECT_EQ(host.create(kId), nullptr);
  host.record.clap_version = kClapVersion;
  EXPECT_NE(host.create(kId), nullptr);
}

TEST(ClapExtensions, PortsParametersLatencyAndWindowAsDeclared) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  // Asked for as void because only the presence of each extension matters here; the typed pointers
  // are fetched below where they are used.
  for (const char* id : {kClapExtAudioPorts, kClapExtParams, kClapExtState, kClapExtLatency, kClapExtTail,
                         kClapExtGui, kClapExtTimerSupport})
    EXPECT_NE(host.extension<void>(id), nullptr) << id;
  EXPECT_EQ(host.extension<void>("clap.note-ports"), nullptr);

  const auto* ports = host.extension<clap_plugin_audio_ports>(kClapExtAudioPorts);
  // Input and output must be described alike: one port each, index 0 only.
  for (bool input : {true, false}) {
    ASSERT_EQ(ports->count(host.plugin(), input), 1u);
    clap_audio_port_info info{};
    ASSERT_TRUE(ports->get(host.plugin(), 0, input, &info));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, kClapPortStereo);
    // Masked, so that further flags on the port do not fail the test.
    EXPECT_EQ(info.flags & kClapAudioPortIsMain, kClapAudioPortIsMain);
    // In CLAP this field names the port of the other direction that may share its buffer; 0 on
    // both sides pairs them and lets a host process in place.
    EXPECT_EQ(info.in_place_pair, 0u);
    EXPECT_FALSE(ports->get(host.plugin(), 1, input, &info));
  }

  const auto* latency = host.extension<clap_plugin_latency>(kClapExtLatency);
  ASSERT_TRUE(host.start(48000.0));
  // Read after start, since a latency is settled by activation and means little before it.
  EXPECT_EQ(latency->get(host.plugin()), 0u);

  const auto* gui = host.extension<clap_plugin_gui>(kClapExtGui);
#if defined(_WIN32)
  const char* api = kClapWindowApiWin32;
  const char* other = kClapWindowApiX11;
#else
  const char* api = kClapWindowApiX11;
  const char* other = kClapWindowApiWin32;
#endif
  // The last argument asks for a floating window. Only the platform's own API, embedded, is
  // supported.
  EXPECT_TRUE(gui->is_api_supported(host.plugin(), api, false));
  EXPECT_FALSE(gui->is_api_supported(host.plugin(), api, true));
  EXPECT_FALSE(gui->is_api_supported(host.plugin(), other, false));
  // The refused floating editor must leave nothing behind, or the create on the next line would
  // fail.
  EXPECT_FALSE(gui->create(host.plugin(), api, true));
  ASSERT_TRUE(gui->create(host.plugin(), api, false));
  std::uint32_t width = 0, height = 0;
  EXPECT_TRUE(gui->get_size(host.plugin(), &width, &height));
  EXPECT_EQ(width, 320u);
  EXPECT_EQ(height, 225u);
  EXPECT_FALSE(gui->can_resize(host.plugin()));
  // At the starting size of 320 by 225 this size is refused; the same 640 by 450 is accepted below
  // once the scale is 2.0. set_size only confirms the size that the scale gives.
  EXPECT_FALSE(gui->set_size(host.plugin(), 640, 450));
  // The host's scale picks the painted set the face is drawn at, and so its size.
  static const struct {
    // There are three sizes, and a scale outside them takes one of these: 3.0 gives the 2.0 size,
    // 0.5 the 1.0 size, and 1.25, midway, the larger 1.5 size. Half as much again of 225 is 337.5,
    // held as 338. Each row gives another size than the row before, so a set_scale that did
    // nothing would show.
    double scale;
    std::uint32_t width, height;
  } kScales[] = {{2.0, 640, 450}, {1.5, 480, 338}, {1.0, 320, 225}, {3.0, 640, 450}, {1.25, 480, 338}, {0.5, 320, 225}};
  for (const auto& s : kScales) {
    ASSERT_TRUE(gui->set_scale(host.plugin(), s.scale)) << s.scale;
    ASSERT_TRUE(gui->get_size(host.plugin(), &width, &height));
    EXPECT_EQ(width, s.width) << s.scale;
    EXPECT_EQ(height, s.height) << s.scale;
    EXPECT_TRUE(gui->set_size(host.plugin(), s.width, s.height));
  }
  // Zero and not-a-number are no scales and must be refused, not turned into a size.
  EXPECT_FALSE(gui->set_scale(host.plugin(), 0.0));
  EXPECT_FALSE(gui->set_scale(host.plugin(), std::nan("")));
  // The host itself changed the scale and reads the size back, so the plug-in must not ask it for
  // a resize as well.
  EXPECT_TRUE(host.resizeRequests.empty());
  gui->destroy(host.plugin());
  // A scale of 2.0 was accepted while the editor existed; without an editor there is nothing to
  // scale and it is refused.
  EXPECT_FALSE(gui->set_scale(host.plugin(), 2.0));
}

// Qtractor's scanner answers null for every extension: the plug-in must neither need nor call one.
TEST(ClapExtensions, AHostOfferingNoneScansAndRuns) {
  // The second argument makes this host answer null for its extensions.
  ClapTestHost host(RESONANCE_CLAP_PATH, false);
  ASSERT_NE(host.create(), nullptr);
  const auto* gui = host.extension<clap_plugin_gui>(kClapExtGui);
  // The editor is made and ended as well, because it is the part that would want a timer from the
  // host.
  ASSERT_TRUE(gui->create(host.plugin(), windowApi(), false));
  gui->destroy(host.plugin());
  ASSERT_TRUE(host.start(44100.0));
  std::vector<float> left(64, 0.25f), right(64, -0.25f);
  const float* in[2] = {left.data(), right.data()};
  float* out[2] = {left.data(), right.data()};
  InputEvents events;
  // A change inside the block, at sample 10 of 64, takes the event path through process too, not
  // only plain audio.
  events.value(10, 2, 0.75);
  OutputEvents output;
  EXPECT_EQ(host.process(in, out, 64, events, output), kClapProcessContinue);
}

// get_info takes an index and get_value an id. The check that info.id equals k is what lets the
// loop use k for both.
TEST(ClapParameters, IdsNamesRangesAndFlagsAreTheVst2Parameters) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  const auto* params = host.extension<clap_plugin_params>(kClapExtParams);
  ASSERT_EQ(params->count(host.plugin()), 8u);
  static const struct {
    const char* name;
    double initial;
  } kExpected[] = {{"Output", 0.5}, {"Mix", 0.25},      {"Decay", 0.25}, {"Damp", 0.25},
                   {"Transpose", 0.5}, {"Tune", 0.5}, {"Detune", 0.0},  {"Bypass", 0.0}};
  for (std::uint32_t k = 0; k < 8; ++k) {
    clap_param_info info{};
    ASSERT_TRUE(params->get_info(host.plugin(), k, &info));
    EXPECT_EQ(info.id, k);
    EXPECT_STREQ(info.name, kExpected[k].name);
    EXPECT_EQ(info.min_value, 0.0);
    EXPECT_EQ(info.max_value, 1.0);
    // Compared exactly: 0, 0.25 and 0.5 have exact values in float and double, so no tolerance is
    // needed.
    EXPECT_EQ(info.default_value, kExpected[k].initial);
    EXPECT_TRUE(info.flags & kClapParamIsAutomatable);
    // Bypass, id 7, must be the one parameter marked as bypass and as stepped; a host may draw the
    // others as continuous knobs.
    EXPECT_EQ((info.flags & kClapParamIsBypass) != 0, k == 7);
    EXPECT_EQ((info.flags & kClapParamIsStepped) != 0, k == 7);
    double value = -1.0;
    ASSERT_TRUE(params->get_value(host.plugin(), k, &value));
    // A new instance must stand at its declared defaults, or a host that resets a parameter would
    // get another sound than a fresh one.
    EXPECT_EQ(value, kExpected[k].initial);
  }
  clap_param_info info{};
  // Index 8 is the first past the end.
  EXPECT_FALSE(params->get_info(host.plugin(), 8, &info));
  double value;
  EXPECT_FALSE(params->get_value(host.plugin(), 8, &value));
}

TEST(ClapParameters, TextsBothWays) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  const auto* params = host.extension<clap_plugin_params>(kClapExtParams);
  const clap_plugin* plugin = host.plugin();
  // The VST 2 host text and its unit.
  static const struct {
    clap_id id;
    double value;
    const char* text;
  } kTexts[] = {{0, 0.5, "0.000000 dB"},        {0, 0.0, "-oo dB"},           {1, 0.25, "25.00000 %"},
                {3, 0.05, "5.000000 %"},        {4, 0.0, "-24.0000 semi-tones"}, {4, 1.0, "24.00000 semi-tones"},
                {5, 0.51, "1.999998 cents"},    {6, 1.0, "100.0000 %"},       {7, 1.0, "bypassed"},
                {7, 0.999, "process"},          {7, 0.0, "process"}};
  for (const auto& t : kTexts) {
    char text[64];
    ASSERT_TRUE(params->value_to_text(plugin, t.id, t.value, text, sizeof text)) << t.text;
    EXPECT_STREQ(text, t.text);
  }
  // Five bytes hold four characters and the closing zero, so 25.00000 % is cut to 25.0 and the
  // call still succeeds.
  char small[5];
  ASSERT_TRUE(params->value_to_text(plugin, 1, 0.25, small, sizeof small));
  EXPECT_STREQ(small, "25.0");
  char text[64];
  EXPECT_FALSE(params->value_to_text(plugin, 8, 0.5, text, sizeof text));
  EXPECT_FALSE(params->value_to_text(plugin, 1, std::nan(""), text, sizeof text));
  // A buffer of one byte has room for the closing zero alone, which counts as a failure, unlike
  // the shortened text above.
  EXPECT_FALSE(params->value_to_text(plugin, 1, 0.5, text, 1));

  // A user's texts in the unit, and the plug-in's own texts read back.
  static const struct {
    clap_id id;
    const char* text;
    double value;
  } kReadings[] = {{0, "0 dB", 0.5},        {0, "0.000000 dB", 0.5}, {1, "50 %", 0.5}, {1, "25.00000 %", 0.25},
                   {4, "-12 st", 0.25},     {4, "12.00000 semi-tones", 0.75},        {5, "0 c", 0.5},
                   {5, "0.000000 cents", 0.5}, {7, "on", 1.0},        {7, "bypassed", 1.0}, {7, "process", 0.0},
                   {2, "60", 0.6}};
  for (const auto& r : kReadings) {
    // Starts outside 0..1, so a call that reports success without writing a value is caught.
    double value = -1.0;
    ASSERT_TRUE(params->text_to_value(plugin, r.id, r.text, &value)) << r.text;
    EXPECT_NEAR(value, r.value, 1e-6) << r.text;
  }
  // All are tried on id 1, which is in percent: a word is no number, and 200 lies above the range.
  // They must be refused, not clamped.
  for (const char* refused : {"loud", "200 %", "", "-30 st"}) {
    double value = -1.0;
    EXPECT_FALSE(params->text_to_value(plugin, 1, refused, &value)) << refused;
  }
  double value;
  EXPECT_FALSE(params->text_to_value(plugin, 8, "0.5", &value));
}

// The same values at the same samples give the VST 2 edition's output bit for bit, in place and not, at every
// block length and rate of the session.
TEST(ClapProcess, SessionWithChangesAtOddOffsetsEqualsTheVst2Edition) {
  // Two seeds give two different sessions, and new hosts for each keep the first from affecting
  // the second.
  for (unsigned seed : {20240613u, 7u}) {
    ClapTestHost clap(RESONANCE_CLAP_PATH);
    ASSERT_NE(clap.create(), nullptr);
    FakeHost vst2(RESONANCE_PLUGIN_PATH);
    std::vector<std::uint8_t> clapOut, vst2Out;
    clap_test::runSession(clap, &vst2, seed, 1500, clapOut, vst2Out);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the length
    // of one.
    ASSERT_EQ(clapOut.size(), vst2Out.size());
    // Finds the place of the first difference instead of printing two large vectors. A sample is
    // four bytes and left and right alternate, so byte 10 lies in sample 2, the left channel of
    // the second frame.
    std::size_t firstDifference = 0;
    while (firstDifference < clapOut.size() && clapOut[firstDifference] == vst2Out[firstDifference])
      ++firstDifference;
    EXPECT_EQ(firstDifference, clapOut.size()) << "seed " << seed << ": first difference at sample "
                                               << firstDifference / 4 << " of " << clapOut.size() / 4;
  }
}

// Changes flushed while the plug-in is not active are its values when it starts; gestures and other events in
// the queue change nothing.
TEST(ClapProcess, FlushWhileInactiveSetsTheValuesTheSoundStartsFrom) {
  // One instance gets its values by flush before it starts, the other by events at sample 0 of its
  // first block; their sound must be equal.
  ClapTestHost flushed(RESONANCE_CLAP_PATH), reference(RESONANCE_CLAP_PATH);
  ASSERT_NE(flushed.create(), nullptr);
  ASSERT_NE(reference.create(), nullptr);
  InputEvents changes;
  // The gestures around the value and the unrelated event at the end are there to be ignored; only
  // the two values may take effect.
  changes.gesture(0, 2, true);
  changes.value(0, 2, 0.8);
  changes.gesture(0, 2, false);
  changes.value(0, 4, 0.75);
  changes.other(0, 10, 24);
  OutputEvents ignored;
  flushed.extension<clap_plugin_params>(kClapExtParams)->flush(flushed.plugin(), changes.list(), ignored.list());
  double value = 0.0;
  flushed.extension<clap_plugin_params>(kClapExtParams)->get_value(flushed.plugin(), 2, &value);
  // The value is kept as a float, so the double 0.8 comes back as 0.8f widened, which is not equal
  // to 0.8.
  EXPECT_EQ(value, static_cast<double>(0.8f));

  ASSERT_TRUE(flushed.start(48000.0));
  ASSERT_TRUE(reference.start(48000.0));
  std::vector<float> a(512), b(512);
  // A single full-scale sample, so that the output shows the response of the effect. It is set
  // before the right channels are copied from the left, so both channels carry it.
  a[0] = b[0] = 1.0f;
  std::vector<float> aR(a), bR(b);
  const float* inA[2] = {a.data(), aR.data()};
  // The output goes over the input, so a and b hold the processed sound when they are compared
  // below.
  float* outA[2] = {a.data(), aR.data()};
  const float* inB[2] = {b.data(), bR.data()};
  float* outB[2] = {b.data(), bR.data()};
  InputEvents none, atStart;
  atStart.value(0, 2, 0.8);
  atStart.value(0, 4, 0.75);
  OutputEvents out;
  flushed.process(inA, outA, 512, none, out);
  reference.process(inB, outB, 512, atStart, out);
  EXPECT_EQ(a, b);
  // Values that came from the host must not be sent back to it as if the user had moved something.
  EXPECT_TRUE(out.events.empty());
}

// Calls process directly, so that the block can be described in ways a normal stereo call would
// not.
TEST(ClapProcess, RefusesBlocksWithoutStereoBuffers) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  ASSERT_TRUE(host.start(44100.0));
  clap_process call{};
  // In CLAP, -1 says that the host has no steady sample clock.
  call.steady_time = -1;
  call.frames_count = 16;
  // Sixteen frames with no ports at all: the plug-in must report an error before it touches a
  // buffer.
  EXPECT_EQ(host.plugin()->process(host.plugin(), &call), kClapProcessError);
  float left[16] = {};
  float* one[1] = {left};
  // One channel where the plug-in declares two; reading a second channel pointer would run past
  // the end of the array.
  clap_audio_buffer mono = {one, nullptr, 1, 0, 0};
  call.audio_inputs = &mono;
  call.audio_outputs = &mono;
  call.audio_inputs_count = call.audio_outputs_count = 1;
  EXPECT_EQ(host.plugin()->process(host.plugin(), &call), kClapProcessError);
  // With no frames there is nothing to read or write, so missing ports are no error.
  call.frames_count = 0;
  call.audio_inputs_count = call.audio_outputs_count = 0;
  EXPECT_EQ(host.plugin()->process(host.plugin(), &call), kClapProcessContinue);
}

// The editor's gesture reaches the host as its begin, value and end events at the next flush or process, after
// the plug-in asked for one; the sound takes the value at once.
TEST(ClapEditorChanges, ReachTheHostAsGestureAndValueEvents) {
  // The plug-in object is built here and not through the library, because the editor's calls, such
  // as beginGesture, are not part of the CLAP interface. The host record and the descriptor still
  // come from the loaded library's host.
  ClapTestHost host(RESONANCE_CLAP_PATH);
  const clap_plugin_factory& factory = host.factory();
  ResonanceClap plugin(&host.record, factory.get_plugin_descriptor(&factory, 0));
  ASSERT_TRUE(plugin.init());
  plugin.beginGesture(3);
  // Two changes within one gesture: only the last, 0.7, is to reach the host.
  plugin.changeParameter(3, 0.6f);
  plugin.changeParameter(3, 0.7f);
  plugin.endGesture(3);
  // A change with no gesture around it must be sent as a bare value.
  plugin.changeParameter(1, 0.5f);
  // At least one request is needed; how many are made for a run of changes is left open.
  EXPECT_GE(host.flushRequests, 1);
  EXPECT_EQ(plugin.parameterValue(3), 0.7f);
  OutputEvents out;
  // There is no input list here, so flush must accept null for it.
  plugin.flush(nullptr, out.list());
  ASSERT_EQ(out.events.size(), 4u);
  // Id 1 was changed last yet is sent first, so the events are not in the order of the calls.
  // Within id 3 the order does matter: begin, value, end.
  EXPECT_EQ(out.events[0].type, kClapEventParamValue);
  EXPECT_EQ(out.events[0].id, 1u);
  EXPECT_EQ(out.events[1].type, kClapEventParamGestureBegin);
  EXPECT_EQ(out.events[2].type, kClapEventParamValue);
  EXPECT_EQ(out.events[2].value, static_cast<double>(0.7f));
  EXPECT_EQ(out.events[3].type, kClapEventParamGestureEnd);
  for (std::size_t k = 1; k < 4; ++k) EXPECT_EQ(out.events[k].id, 3u);
  out.events.clear();
  // Sending uses the changes up; a second flush must not repeat them.
  plugin.flush(nullptr, out.list());
  EXPECT_TRUE(out.events.empty());
}

// The saved state is the effect's state stream, the bytes every edition writes: saved in small pieces and read
// back in others, it gives another instance the same values and the same bytes.
TEST(ClapState, RoundTripsTheEffectsStateStream) {
  ClapTestHost host(RESONANCE_CLAP_PATH), other(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  ASSERT_NE(other.create(), nullptr);
  const auto* state = host.extension<clap_plugin_state>(kClapExtState);
  clap_test::MemoryOut fresh;
  ASSERT_TRUE(state->save(host.plugin(), fresh.stream()));
  // What a new instance saves must equal the factory state written by the shared writer, byte for
  // byte.
  std::vector<std::uint8_t> factory(kEffectStateSize);
  writeEffectState(factoryEffectState(), factory.data());
  EXPECT_EQ(fresh.bytes, factory);

  InputEvents changes;
  changes.value(0, 0, 0.7);
  changes.value(0, 2, 0.9);
  changes.value(0, 5, 0.3);
  changes.value(0, 7, 1.0);
  OutputEvents ignored;
  host.extension<clap_plugin_params>(kClapExtParams)->flush(host.plugin(), changes.list(), ignored.list());
  // Pieces of 7 bytes for saving and of 5 for loading do not divide the values evenly, so both
  // sides must carry on after a partial transfer, even in the middle of a number.
  clap_test::MemoryOut saved(7);
  ASSERT_TRUE(state->save(host.plugin(), saved.stream()));
  ASSERT_EQ(saved.bytes.size(), kEffectStateSize);

  clap_test::MemoryIn in(saved.bytes, 5);
  ASSERT_TRUE(other.extension<clap_plugin_state>(kClapExtState)->load(other.plugin(), in.stream()));
  const auto* params = other.extension<clap_plugin_params>(kClapExtParams);
  // The four changed values, and id 1, which was not changed and must still arrive as its default.
  // The expected values are floats widened to double, as the plug-in keeps them.
  for (const auto& expected : {std::pair<clap_id, double>{0, 0.7f}, {2, 0.9f}, {5, 0.3f}, {7, 1.0}, {1, 0.25}}) {
    double value = -1.0;
    params->get_value(other.plugin(), expected.first, &value);
    EXPECT_EQ(value, expected.second) << expected.first;
  }
  clap_test::MemoryOut again;
  ASSERT_TRUE(other.extension<clap_plugin_state>(kClapExtState)->save(other.plugin(), again.stream()));
  // Equal bytes also cover what the parameters do not show, such as the programs and their names.
  EXPECT_EQ(again.bytes, saved.bytes);
}

// A stream that is not exactly one state is refused whole: the instance keeps every value and saves the same
// bytes as before.
TEST(ClapState, RefusesMalformedStatesWhole) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  const auto* state = host.extension<clap_plugin_state>(kClapExtState);
  InputEvents changes;
  // Moves the instance away from the factory values, so that a refused load that fell back to them
  // would be noticed.
  changes.value(0, 3, 0.6);
  OutputEvents ignored;
  host.extension<clap_plugin_params>(kClapExtParams)->flush(host.plugin(), changes.list(), ignored.list());
  clap_test::MemoryOut before;
  ASSERT_TRUE(state->save(host.plugin(), before.stream()));

  // A good state of other values, from which each case is spoilt.
  EffectState source = factoryEffectState();
  // The value and the current program differ from the instance's, so a load that took over only
  // part of a spoilt stream would change the bytes saved afterwards.
  source.programs[0].values[3] = 0.1f;
  source.currentProgram = 2;
  std::vector<std::uint8_t> good(kEffectStateSize);
  writeEffectState(source, good.data());
  // Works on a copy, so each case has exactly one fault and good stays usable for the last check.
  auto with = [&](std::size_t at, std::uint8_t byte) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] = byte;
    return bytes;
  };
  const float nan = std::nanf("");
  std::uint8_t nanBytes[4];
  std::memcpy(nanBytes, &nan, 4);
  std::vector<std::uint8_t> withNan = good;
  // Byte 16 is where the first program's values start, after four fields of four bytes: tag,
  // version, current program and Bypass.
  std::memcpy(withNan.data() + 16, nanBytes, 4);
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  // The first program's name follows its seven floats: 16 + 28 = 44. The field is 32 bytes long,
  // so it covers bytes 44 to 75, and the junk case writes to byte 74, near its end.
  const std::size_t name0 = 16 + 7 * 4;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // The number of bytes after which the stream reports an error; -1 means it does not.
    std::int64_t failAfter;
  } kCases[] = {
      {"empty", {}, -1},
      {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), -1},
      {"one byte long", longer, -1},
      {"another tag", with(0, 'X'), -1},
      {"version 2", with(4, 2), -1},
      {"program 6", with(8, 6), -1},
      {"Bypass 2", with(12, 2), -1},
      {"a value not a number", withNan, -1},
      {"a name without its zero", [&] {
         std::vector<std::uint8_t> bytes = good;
         // Fills all 32 bytes, which leaves no room for the closing zero.
         std::fill(bytes.begin() + name0, bytes.begin() + name0 + 32, 'a');
         return bytes;
       }(), -1},
      {"junk after a name", with(name0 + 30, 'z'), -1},
      {"a read error midway", good, 100},
  };
  for (const auto& c : kCases) {
    clap_test::MemoryIn in(c.bytes, 64, c.failAfter);
    EXPECT_FALSE(state->load(host.plugin(), in.stream())) << c.what;
    clap_test::MemoryOut after;
    // Saved again after each refusal, so that the case that did the damage is the one named.
    ASSERT_TRUE(state->save(host.plugin(), after.stream()));
    EXPECT_EQ(after.bytes, before.bytes) << c.what;
  }
  // Each refused load tells the host once through its log, and nothing else here logs.
  EXPECT_EQ(host.logged.size(), sizeof kCases / sizeof kCases[0]);
  clap_test::MemoryIn in(good);
  // The unspoilt bytes load into the same instance, which shows that the cases failed for their
  // faults and that refusals do not block a later load.
  EXPECT_TRUE(state->load(host.plugin(), in.stream()));
}

// The tail is the rule every edition tells its host, for the coefficients in use.
TEST(ClapTail, FollowsTheSharedRule) {
  ClapTestHost host(RESONANCE_CLAP_PATH);
  ASSERT_NE(host.create(), nullptr);
  ASSERT_TRUE(host.start(48000.0));
  const auto* tail = host.extension<clap_plugin_tail>(kClapExtTail);
  ASSERT_NE(tail, nullptr);
  // A separate core at the same rate and values works out the expected tail, so the test holds no
  // number of its own.
  ResonanceCore core;
  core.setSampleRate(48000.0f);
  EXPECT_EQ(tail->get(host.plugin()), automaticTailFrames(core.engineSettings()));
  const std::uint32_t before = tail->get(host.plugin());
  std::vector<float> left(16), right(16);
  const float* in[2] = {left.data(), right.data()};
  float* out[2] = {left.data(), right.data()};
  InputEvents longer;
  // Raising id 2 from its default of 0.25 to 0.9 must lengthen the tail. The block of silence
  // serves only to deliver the change.
  longer.value(0, 2, 0.9);
  OutputEvents output;
  host.process(in, out, 16, longer, output);
  core.setParameter(2, 0.9f);
  EXPECT_GT(tail->get(host.plugin()), before);
  EXPECT_EQ(tail->get(host.plugin()), automaticTailFrames(core.engineSettings()));
}

// Instances made and ended again and again, each activated and with its editor made and ended, leave the
// library working.
TEST(ClapLifecycle, ManyInstancesOpenedAndClosed) {
  // The host object and its library stay loaded for all the rounds; only the instances come and
  // go.
  ClapTestHost host(RESONANCE_CLAP_PATH);
  for (int round = 0; round < 100; ++round) {
    ASSERT_NE(host.create(), nullptr);
    // The rate changes from round to round, so anything kept from the instance before would be set
    // up for the wrong one.
    ASSERT_TRUE(host.start(round % 2 ? 44100.0 : 96000.0));
    const auto* gui = host.extension<clap_plugin_gui>(kClapExtGui);
    ASSERT_TRUE(gui->create(host.plugin(), windowApi(), false));
    gui->destroy(host.plugin());
    host.destroy();
  }
  EXPECT_EQ(host.offMainThread, 0);
  // A timer still listed here would call into an instance that no longer exists.
  EXPECT_TRUE(host.timers.empty());
  EXPECT_FALSE(host.plugin());
  ASSERT_NE(host.create(), nullptr);
  // A rate of zero and one of three million are refused.
  EXPECT_FALSE(host.plugin()->activate(host.plugin(), 0.0, 1, 512));
  EXPECT_FALSE(host.plugin()->activate(host.plugin(), 3e6, 1, 512));
  // One message for each refused activation, which also shows that the hundred rounds logged
  // nothing.
  EXPECT_EQ(host.logged.size(), 2u);
}

}  // namespace
