// The VST 3 module through its binary interface, as hosts meet it: the entry points and the factory's class, the
// object's interfaces and buses, the parameters with their names, units, flags and texts both ways (the texts the
// VST 2 edition shows), the program list, and the state: saved, loaded by a second instance to the same sound, a
// malformed one refused without a change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "resonance_parameter.h"
#include "tail_rule.h"
#include "vst3_test_host.h"

namespace {

// The program list has an ID of its own, away from 0 to 7, which are also the VST 2 edition's
// parameter indices.
constexpr vst3::ParamID kProgramId = 100;
// The 16 bytes of the class ID as 32 upper-case hex digits, the form classIdText gives on both
// platforms.
const char* const kClassId = "5653544B72766E7265736F6E616E6365";

// Loads the module at the first call and keeps it loaded for the tests that follow, so the
// instances they make share one library and one factory. A load that throws leaves the static
// unmade, and the next call tries again.
Vst3Module& module() {
  static Vst3Module loaded(RESONANCE_VST3_MODULE);
  return loaded;
}

TEST(Vst3Factory, OneEffectClassByTheResonanceProject) {
  vst3::IPluginFactory* factory = module().factory();
  vst3::PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), vst3::kResultOk);
  EXPECT_STREQ(info.vendor, "The Resonance project");
  EXPECT_EQ(info.flags & vst3::PFactoryInfo::kUnicode, vst3::PFactoryInfo::kUnicode);
  ASSERT_EQ(factory->countClasses(), 1);

  // A successful query hands over a reference of its own, which the release further down gives
  // back.
  vst3::IPluginFactory3* factory3 = nullptr;
  ASSERT_EQ(factory->queryInterface(vst3::kIPluginFactory3Iid.data(), reinterpret_cast<void**>(&factory3)),
            vst3::kResultOk);
  vst3::PClassInfo2 info2{};
  ASSERT_EQ(factory3->getClassInfo2(0, &info2), vst3::kResultOk);
  EXPECT_EQ(classIdText(info2.cid), kClassId);
  EXPECT_STREQ(info2.category, "Audio Module Class");
  EXPECT_STREQ(info2.name, "Resonance");
  EXPECT_STREQ(info2.subCategories, "Fx|Reverb");
  EXPECT_STREQ(info2.vendor, "The Resonance project");
  EXPECT_STREQ(info2.version, RESONANCE_VERSION);
  EXPECT_EQ(info2.cardinality, vst3::kManyInstances);
  vst3::PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), vst3::kResultOk);
  EXPECT_EQ(narrow(wide.name, 64), "Resonance");
  EXPECT_EQ(narrow(wide.vendor, 64), "The Resonance project");
  EXPECT_EQ(narrow(wide.version, 64), RESONANCE_VERSION);
  factory3->release();

  // Index 1 is the first past the single class. The null pointer shows that the index is refused
  // before anything is written.
  EXPECT_NE(factory->getClassInfo(1, nullptr), vst3::kResultOk);
  // Starts as a non-null value, so that the check for null below proves that the refused call
  // cleared it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_NE(factory->createInstance("0123456789abcdef", vst3::kIComponentIid.data(), &object), vst3::kResultOk);
  EXPECT_EQ(object, nullptr);
  // One entry point is enough, since its name depends on the platform: ModuleEntry on Linux,
  // InitDll on Windows.
  EXPECT_EQ(module().symbol("ModuleEntry") != nullptr || module().symbol("InitDll") != nullptr, true);
}

TEST(Vst3Object, AnswersForItsInterfacesAndBuses) {
  Vst3Instance plugin(module());
  void* object = nullptr;
  EXPECT_EQ(plugin.component->queryInterface(vst3::kIPlugViewIid.data(), &object), vst3::kNoInterface);
  EXPECT_EQ(object, nullptr);
  // The component names no separate controller class, because the controller is an interface of
  // the same object; Vst3Instance gets it by a query on the component.
  vst3::TUID controllerClass{};
  EXPECT_NE(plugin.component->getControllerClassId(controllerClass), vst3::kResultOk);

  EXPECT_EQ(plugin.component->getBusCount(vst3::kAudio, vst3::kInput), 1);
  EXPECT_EQ(plugin.component->getBusCount(vst3::kAudio, vst3::kOutput), 1);
  EXPECT_EQ(plugin.component->getBusCount(vst3::kEvent, vst3::kInput), 0);
  vst3::BusInfo bus{};
  ASSERT_EQ(plugin.component->getBusInfo(vst3::kAudio, vst3::kOutput, 0, bus), vst3::kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(bus.busType, vst3::kMain);

  // Stereo or mono in, stereo out; nothing else.
  vst3::SpeakerArrangement mono = vst3::kMono, stereo = vst3::kStereo, surround = 0x3f;
  // An arrangement is a mask with one bit for each speaker, so 0x3f stands for six channels. The
  // next line refuses a mono output even though its stereo input is acceptable.
  EXPECT_EQ(plugin.processor->setBusArrangements(&surround, 1, &stereo, 1), vst3::kResultFalse);
  EXPECT_EQ(plugin.processor->setBusArrangements(&stereo, 1, &mono, 1), vst3::kResultFalse);
  // The accepted arrangement has to show in both places a host may look: the bus's channel count
  // and getBusArrangement.
  EXPECT_EQ(plugin.processor->setBusArrangements(&mono, 1, &stereo, 1), vst3::kResultTrue);
  ASSERT_EQ(plugin.component->getBusInfo(vst3::kAudio, vst3::kInput, 0, bus), vst3::kResultOk);
  EXPECT_EQ(bus.channelCount, 1);
  vst3::SpeakerArrangement arrangement = 0;
  ASSERT_EQ(plugin.processor->getBusArrangement(vst3::kInput, 0, arrangement), vst3::kResultOk);
  EXPECT_EQ(arrangement, vst3::kMono);

  EXPECT_EQ(plugin.processor->canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
  EXPECT_EQ(plugin.processor->canProcessSampleSize(vst3::kSample64), vst3::kResultFalse);
  // A 64-bit setup must fail in setupProcessing itself, not only in the query above, since a host
  // may skip the query.
  vst3::ProcessSetup doubles{vst3::kRealtime, vst3::kSample64, 512, 44100.0};
  EXPECT_NE(plugin.processor->setupProcessing(doubles), vst3::kResultOk);
  EXPECT_EQ(plugin.processor->getLatencySamples(), 0u);
}

TEST(Vst3Object, TellsTheTailOfTheCurrentDecay) {
  Vst3Instance plugin(module());
  plugin.start(48000.0);
  // Read before any block is processed, so this is the tail of the default decay, 0.25.
  const vst3::uint32 short_ = plugin.processor->getTailSamples();
  ParameterChanges changes;
  changes.add(kDecay, 0, 0.9);
  std::vector<float> left(64), right(64);
  float* outs[2] = {left.data(), right.data()};
  // The new decay reaches the processor through a block, the way a host's automation does, and the
  // tail is asked for again after it. The buffers serve as input and output at once.
  plugin.process({left.data(), right.data()}, outs, 64, &changes);
  const vst3::uint32 long_ = plugin.processor->getTailSamples();
  // The limits are in seconds, so they are multiplied by the rate given to start to compare with a
  // tail in samples.
  EXPECT_GT(short_, static_cast<vst3::uint32>(kTailQuietSeconds * 48000));
  EXPECT_GT(long_, short_);
  EXPECT_LE(long_, static_cast<vst3::uint32>(kLongestAutomaticTail * 48000));
}

// One expected row of the parameter list; its place in the table is the index the host asks for,
// which differs from the ID for the program list (index 8, ID 100).
struct Listed {
  vst3::ParamID id;
  const char* title;
  const char* units;
  vst3::int32 stepCount;
  double defaultValue;
  vst3::int32 flags;
};

TEST(Vst3Parameters, TheVst2IndicesWithTheirNamesUnitsAndTheProgramList) {
  using P = vst3::ParameterInfo;
  const Listed listed[] = {
      {0, "Output", "dB", 0, 0.5, P::kCanAutomate},       {1, "Mix", "%", 0, 0.25, P::kCanAutomate},
      {2, "Decay", "%", 0, 0.25, P::kCanAutomate},        {3, "Damp", "%", 0, 0.25, P::kCanAutomate},
      {4, "Transpose", "semitones", 0, 0.5, P::kCanAutomate}, {5, "Tune", "cents", 0, 0.5, P::kCanAutomate},
      {6, "Detune", "%", 0, 0.0, P::kCanAutomate},        {7, "Bypass", "", 1, 0.0, P::kCanAutomate | P::kIsBypass},
      {kProgramId, "Program", "", 5, 0.0, P::kCanAutomate | P::kIsList | P::kIsProgramChange},
  };
  Vst3Instance plugin(module());
  ASSERT_EQ(plugin.controller->getParameterCount(), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(listed[i].title);
    vst3::ParameterInfo info{};
    ASSERT_EQ(plugin.controller->getParameterInfo(i, info), vst3::kResultOk);
    EXPECT_EQ(info.id, listed[i].id);
    EXPECT_EQ(narrow(info.title, 128), listed[i].title);
    EXPECT_EQ(narrow(info.units, 128), listed[i].units);
    EXPECT_EQ(info.stepCount, listed[i].stepCount);
    // The expected default goes through float as well, so the exact comparison would also hold for
    // a default that float cannot represent.
    EXPECT_EQ(info.defaultNormalizedValue, static_cast<double>(static_cast<float>(listed[i].defaultValue)));
    EXPECT_EQ(info.flags, listed[i].flags);
    EXPECT_EQ(plugin.controller->getParamNormalized(info.id), info.defaultNormalizedValue);
    // Plain values are the normalized ones unchanged; the units appear only in the texts.
    EXPECT_EQ(plugin.controller->normalizedParamToPlain(info.id, 0.3), 0.3);
  }
  vst3::ParameterInfo info{};
  // The valid indices are 0 to 8, so 9 and -1 are the nearest wrong ones on either side.
  EXPECT_NE(plugin.controller->getParameterInfo(9, info), vst3::kResultOk);
  EXPECT_NE(plugin.controller->getParameterInfo(-1, info), vst3::kResultOk);
  const char* const programs[] = {"Default", "Bright", "High", "Low & Dark", "Almost reverb", "Detuned"};
  // Five steps make six programs, and program p sits at p / 5: "Low & Dark" is number 3, at 0.6.
  for (int p = 0; p < 6; ++p) EXPECT_EQ(plugin.text(kProgramId, p / 5.0), programs[p]);
}

// Strips blanks at both ends and keeps those inside. For "  -6.0 " the first other character is at
// 2 and the last at 5, so 5 - 2 + 1 = 4 characters remain; a text of blanks alone gives an empty
// string.
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The text of every value is the VST 2 edition's host text without its blanks, and reads back to a value with the
// same text.
TEST(Vst3Parameters, TextsAreTheVst2TextsAndReadBack) {
  FakeHost vst2;
  Vst3Instance plugin(module());
  // The eight parameters both editions share under the same numbers; the program list has its
  // names checked in the test above.
  for (vst3::ParamID id = 0; id < 8; ++id) {
    for (float value : {0.0f, 0.1f, 0.25f, 0.3333f, 0.5f, 0.61f, 0.75f, 0.9f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "parameter " << id << " at " << value);
      // Bypass is a switch of one step: on from 0.5 up.
      vst2.setParameter(static_cast<VstInt32>(id), id == kBypass ? (value >= 0.5f ? 1.0f : 0.0f) : value);
      const std::string expected = trimmed(vst2.text(effGetParamDisplay, static_cast<VstInt32>(id), 0));
      const std::string text = plugin.text(id, value);
      EXPECT_EQ(text, expected);
      const double read = plugin.valueOf(id, text);
      ASSERT_GE(read, 0.0) << "refused '" << text << "'";
      // Compares texts and not values, because a text shows a limited number of digits and the
      // value read from it may differ slightly from the one that made it.
      EXPECT_EQ(plugin.text(id, read), text);
    }
  }
}

TEST(Vst3Parameters, TypedNumbersAreInTheControlsUnits) {
  struct Typed {
    vst3::ParamID id;
    const char* text;
    double value;  // -1: refused
  };
  // The expected values follow from each control's range. Transpose runs from -24 to +24, so -12
  // gives (-12 + 24) / 48 = 0.25 and +30 is refused, not clamped. A program may be given by name
  // or by its number counted from 1: "High" is index 2, so 2 / 5 = 0.4, while "6" is the last, 5 /
  // 5 = 1, and "7" is refused.
  const Typed typed[] = {
      {kOutput, "0", 0.5},         {kOutput, "0 dB", 0.5},      {kOutput, "-oo", 0.0},
      {kMix, "50", 0.5},           {kMix, "50 %", 0.5},         {kDecay, "100%", 1.0},
      {kTranspose, "-12", 0.25},   {kTranspose, "+24 st", 1.0}, {kTune, "-100", 0.0},
      {kDetune, "0", 0.0},         {kBypass, "on", 1.0},        {kBypass, "off", 0.0},
      {kProgramId, "High", 0.4},   {kProgramId, "6", 1.0},      {kProgramId, "Detuned", 1.0},
      {kMix, "loud", -1.0},        {kTranspose, "+30", -1.0},   {kMix, "150", -1.0},
      {kProgramId, "Nope", -1.0},  {kProgramId, "7", -1.0},     {kOutput, "", -1.0},
  };
  Vst3Instance plugin(module());
  for (const Typed& t : typed) {
    SCOPED_TRACE(testing::Message() << t.id << " '" << t.text << "'");
    // valueOf returns -1 for a refused text, so one comparison serves for the accepted and the
    // refused rows.
    EXPECT_NEAR(plugin.valueOf(t.id, t.text), t.value, 1e-6);
  }
  // Output through the engine's gain law, 4 × value²: -6 dB and +12 dB.
  EXPECT_NEAR(plugin.valueOf(kOutput, "-6"), std::sqrt(std::pow(10.0, -6.0 / 20.0) / 4.0), 1e-6);
  // +12 dB is a gain of about 3.981; a quarter of it is 0.9953, whose root is 0.9976. That is just
  // below the top of the range, where the gain is 4.
  EXPECT_NEAR(plugin.valueOf(kOutput, "+12"), std::sqrt(std::pow(10.0, 12.0 / 20.0) / 4.0), 1e-6);
}

// Plays a square wave into a started instance and returns its output, for each block the 256 left
// samples and then the 256 right ones. The layout is the same for each call with the same number
// of blocks, so two results can be compared whole.
std::vector<float> render(Vst3Instance& plugin, int blocks) {
  std::vector<float> all;
  std::vector<float> left(256), right(256);
  for (int b = 0; b < blocks; ++b) {
    // The wave has a period of 150 samples, 75 high and 75 low, counted across blocks so that its
    // phase runs on. It is written anew for each block because processing in place has replaced it
    // with output.
    for (int i = 0; i < 256; ++i) left[i] = right[i] = (b * 256 + i) % 150 < 75 ? 0.4f : -0.4f;
    float* outs[2] = {left.data(), right.data()};
    plugin.process({left.data(), right.data()}, outs, 256);
    all.insert(all.end(), left.begin(), left.end());
    all.insert(all.end(), right.begin(), right.end());
  }
  return all;
}

// An edited instance's state, loaded into a fresh one, gives the same values, the same state and the same sound.
TEST(Vst3State, ASecondInstanceLoadsTheFirstsAndSoundsTheSame) {
  Vst3Instance first(module());
  first.start(44100.0);
  ParameterChanges changes;
  // The program goes first, since changes at the same offset apply in the order of their queues: a
  // program after the edits would overwrite them.
  changes.add(kProgramId, 0, 0.6);  // Low & Dark
  changes.add(kDecay, 0, 0.8);
  changes.add(kTune, 0, 0.3);
  changes.add(kOutput, 0, 0.45);
  std::vector<float> left(16), right(16);
  float* outs[2] = {left.data(), right.data()};
  first.process({left.data(), right.data()}, outs, 16, &changes);
  const std::vector<unsigned char> saved = first.state();
  // The size is a 16-byte header and six programs of 60 bytes, each of seven 4-byte values and a
  // 32-byte name: 16 + 6 × 60 = 376.
  ASSERT_EQ(saved.size(), 376u);

  Vst3Instance second(module());
  ASSERT_EQ(second.loadState(saved), vst3::kResultOk);
  EXPECT_EQ(second.state(), saved);
  for (vst3::ParamID id : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, kProgramId})
    EXPECT_EQ(second.controller->getParamNormalized(id), first.controller->getParamNormalized(id)) << id;
  // Values are kept as floats, so the 0.8 sent comes back as 0.8f widened to double, which is not
  // equal to the double 0.8.
  EXPECT_EQ(second.controller->getParamNormalized(kDecay), static_cast<double>(0.8f));
  EXPECT_NEAR(second.controller->getParamNormalized(kProgramId), 0.6, 1e-12);

  // From the same start (switched off and on, which ends the glides the loading began), the two make the same
  // samples.
  first.stop();
  first.start(44100.0);
  second.start(44100.0);
  second.stop();
  second.start(44100.0);
  // The samples are compared for equality with no tolerance: 40 blocks of 256 frames on two
  // channels, 20480 in all.
  EXPECT_EQ(render(first, 40), render(second, 40));

  // A stream that hands out a few bytes at a time reads as well.
  Vst3Instance third(module());
  MemoryStream trickle(saved);
  // With at most 7 bytes a call, 376 bytes take at least 54 reads, so setState has to go on
  // reading after a short one.
  trickle.longestRead = 7;
  ASSERT_EQ(third.component->setState(&trickle), vst3::kResultOk);
  EXPECT_EQ(third.state(), saved);
}

TEST(Vst3State, RefusesAMalformedStateAndKeepsItsOwn) {
  struct Spoilt {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> spoil;
  };
  // Each row breaks one rule of the layout. The tag starts at byte 0, the version is at 4, the
  // current program at 8 and the first program at 16. The NaN goes into the third value of the
  // second program (16 + 60 + 8), whose two high bytes become 0x7fc0, a NaN whatever the low bytes
  // hold. The 32 letters fill the first program's name and leave no room for its terminating zero.
  const Spoilt spoilt[] = {
      {"empty", [](std::vector<unsigned char>& b) { b.clear(); }},
      {"truncated", [](std::vector<unsigned char>& b) { b.resize(200); }},
      {"one byte short", [](std::vector<unsigned char>& b) { b.pop_back(); }},
      {"oversized", [](std::vector<unsigned char>& b) { b.push_back(0); }},
      {"doubled", [](std::vector<unsigned char>& b) { b.insert(b.end(), b.begin(), b.end()); }},
      {"another tag", [](std::vector<unsigned char>& b) { b[1] = 'S'; }},
      {"a later version", [](std::vector<unsigned char>& b) { b[4] = 2; }},
      {"program 9", [](std::vector<unsigned char>& b) { b[8] = 9; }},
      {"a NaN", [](std::vector<unsigned char>& b) { b[16 + 60 + 8 + 2] = 0xc0, b[16 + 60 + 8 + 3] = 0x7f; }},
      {"a name run on", [](std::vector<unsigned char>& b) { std::memset(b.data() + 16 + 28, 'x', 32); }},
  };
  // The bytes to spoil come from an untouched instance, while the one under test has another
  // program and mix, so even a partly loaded state would show as a difference from its own.
  Vst3Instance donor(module());
  const std::vector<unsigned char> good = donor.state();
  Vst3Instance plugin(module());
  plugin.start(44100.0);
  ParameterChanges changes;
  changes.add(kProgramId, 0, 0.8);
  changes.add(kMix, 0, 0.7);
  std::vector<float> left(16), right(16);
  float* outs[2] = {left.data(), right.data()};
  plugin.process({left.data(), right.data()}, outs, 16, &changes);
  const std::vector<unsigned char> before = plugin.state();
  for (const Spoilt& s : spoilt) {
    SCOPED_TRACE(s.what);
    std::vector<unsigned char> bytes = good;
    s.spoil(bytes);
    MemoryStream stream(bytes);
    EXPECT_EQ(plugin.component->setState(&stream), vst3::kResultFalse);
    // The controller gets a fresh stream, because the component's attempt may have moved the first
    // one's position.
    MemoryStream again(bytes);
    EXPECT_EQ(plugin.controller->setComponentState(&again), vst3::kResultFalse);
    EXPECT_EQ(plugin.state(), before);
  }
  EXPECT_EQ(plugin.component->setState(nullptr), vst3::kResultFalse);
  EXPECT_EQ(plugin.state(), before);
}

// A program chosen in a block applies at its sample and is told back as the seven values it set, at that sample;
// the controller's program change neither restarts the component nor edits through the handler.
TEST(Vst3Programs, AProgramReportsItsValuesAndCallsNothingBack) {
  Vst3Instance plugin(module());
  plugin.start(44100.0);
  ParameterChanges changes, reported;
  changes.add(kProgramId, 37, 0.4);  // High
  std::vector<float> left(128), right(128);
  float* outs[2] = {left.data(), right.data()};
  ASSERT_EQ(plugin.process({left.data(), right.data()}, outs, 128, &changes, &reported), vst3::kResultOk);
  // One queue for each of the parameters 0 to 6. Bypass is not part of a program and is not
  // reported, nor is the program list itself.
  ASSERT_EQ(reported.queues.size(), 7u);
  const double high[7] = {0.5, 0.25, 0.5, 0.1, 0.75, 0.5, 0.0};
  for (const PointQueue& q : reported.queues) {
    ASSERT_LT(q.id, 7u);
    ASSERT_EQ(q.points.size(), 1u);
    EXPECT_EQ(q.points[0].offset, 37);
    // 0.1 has no exact float, so the expected value takes the same way through float as the
    // reported one.
    EXPECT_EQ(q.points[0].value, static_cast<double>(static_cast<float>(high[q.id])));
  }
  EXPECT_EQ(plugin.controller->getParamNormalized(kTranspose), 0.75);

  // The same choice made through the controller, outside a block: 0.8 is program 4, whose
  // transposition is 0.
  EXPECT_EQ(plugin.controller->setParamNormalized(kProgramId, 0.8), vst3::kResultOk);  // Almost reverb
  EXPECT_EQ(plugin.controller->getParamNormalized(kTranspose), 0.0);
  EXPECT_NEAR(plugin.controller->getParamNormalized(kProgramId), 0.8, 1e-12);
  // The handler has been connected since the instance was made, so an empty list covers the block
  // with the program as well as the controller's change.
  EXPECT_TRUE(plugin.handler.calls.empty());
}

}  // namespace
