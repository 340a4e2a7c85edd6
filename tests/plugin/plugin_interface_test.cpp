// A host that loads build/resonance.so sees the record, the dispatcher answers and the host calls
// that a VST 2 effect with two ins, two outs, nine parameters, six programs and an editor gives.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_host.h"
#include "resonance_parameter.h"
#include "same_elements.h"
#include "stereo.h"

// Drives the loaded plug-in as a host would, through FakeHost, and checks what comes back: the
// effect record, the dispatcher's answers and the samples it renders. Each test makes its own
// hosts, because programs, parameters, sample rate and ringing strings last as long as the
// instance does. Within a test the order of calls therefore matters: a rate has to be told before
// the click that measures it, and a program chosen before the bad numbers that must not move it.
// The tests of sound go through processReplacing, with firstEcho turning a tuning into a sample
// count that can be compared exactly.
TEST(PluginEntry, RecordAsTheHostReadsItAfterLoading) {
  FakeHost host;
  const AEffect* e = host.effect();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, fourCharCode('V', 's', 't', 'P'));
  EXPECT_EQ(e->numPrograms, 6);
  // One more than the eight named parameters, 0 to 7: index 8 counts here, yet parameter_text_test
  // holds it to writing no text and reading back 0.
  EXPECT_EQ(e->numParams, 9);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  // Compared as a whole, not bit by bit, so a flag too many fails as well as one missing.
  EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing);  // 25
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_EQ(e->ioRatio, 1.0f);
  EXPECT_NE(e->object, nullptr);
  EXPECT_EQ(host.userAtLoad, nullptr);
  EXPECT_EQ(e->uniqueID, 0x4B72766E);  // 'Krvn'
  EXPECT_EQ(e->version, 1);
  EXPECT_NE(e->dispatcher, nullptr);
  EXPECT_NE(e->process, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->setParameter, nullptr);
  EXPECT_NE(e->getParameter, nullptr);
  // The whole list is compared, so loading may call the host back exactly once, to ask its
  // version.
  EXPECT_EQ(host.opcodesReceived, std::vector<VstInt32>{audioMasterVersion});
}

TEST(PluginEntry, HostThatAnswersNoVersionGetsNoEffect) {
  FakeHost host(RESONANCE_PLUGIN_PATH, 0);
  EXPECT_EQ(host.effect(), nullptr);
}

// Program 0's values themselves are held by the programs' test.
TEST(PluginEntry, StartsOnProgramZeroResumedAndNotBypassed) {
  FakeHost host, chosen;
  EXPECT_EQ(host.dispatch(effGetProgram), 0);
  // Going to program 3 and back makes this instance take program 0's values from a program change,
  // while the other still has those it was built with. The loop stops before index 7, Bypass,
  // which is checked by itself below.
  chosen.dispatch(effSetProgram, 0, 3);
  chosen.dispatch(effSetProgram, 0, 0);
  for (VstInt32 i = 0; i < 7; ++i) EXPECT_EQ(host.getParameter(i), chosen.getParameter(i)) << "parameter " << i;
  EXPECT_EQ(host.getParameter(kBypass), 0.0f);
}

TEST(PluginEntry, CloseAnswersOne) {
  FakeHost host;
  host.close();
  EXPECT_EQ(host.closeAnswer, 1);
}

struct DispatcherCase {
  const char* what;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  VstIntPtr answer;
};

TEST(Dispatcher, FixedAnswers) {
  const DispatcherCase cases[] = {
      {"open", effOpen, 0, 0, 0},
      {"vu meter", effGetVu, 0, 0, 0},
      {"identify", effIdentify, 0, 0, 0x4E764566},  // 'NvEf'
      {"set chunk", effSetChunk, 0, 0, 0},
      {"process events", effProcessEvents, 0, 0, 0},
      {"automatable 0", effCanBeAutomated, 0, 0, 1},
      {"automatable 8", effCanBeAutomated, 8, 0, 1},
      {"automatable -3", effCanBeAutomated, -3, 0, 1},
      {"program categories", effGetNumProgramCategories, 0, 0, 1},
      {"copy program", effCopyProgram, 1, 0, 0},
      {"connect input", effConnectInput, 0, 1, 1},
      {"connect output", effConnectOutput, 1, 0, 1},
      {"input properties", effGetInputProperties, 0, 0, 0},
      {"output properties", effGetOutputProperties, 0, 0, 0},
      {"category", effGetPlugCategory, 0, 0, 0},
      {"current position", effGetCurrentPosition, 0, 0, 0},
      {"speaker arrangement", effSetSpeakerArrangement, 0, 0, 0},
      {"set bypass", effSetBypass, 0, 1, 0},
      {"vendor version", effGetVendorVersion, 0, 0, 0},
      {"vendor specific", effVendorSpecific, 0, 0, 0},
      {"tail size", effGetTailSize, 0, 0, 0},
      {"idle", effIdle, 0, 0, 0},
      {"icon", effGetIcon, 0, 0, 0},
      {"view position", effSetViewPosition, 0, 0, 0},
      {"parameter properties", effGetParameterProperties, 0, 0, 0},
      {"keys required", effKeysRequired, 0, 0, 1},
      {"vst version", effGetVstVersion, 0, 0, 2200},
      {"current midi program", effGetCurrentMidiProgram, 0, 0, -1},
      {"midi program name", effGetMidiProgramName, 0, 0, 0},
      {"midi key name", effGetMidiKeyName, 0, 0, 0},
      {"begin set program", effBeginSetProgram, 0, 0, 0},
      {"end set program", effEndSetProgram, 0, 0, 0},
      {"opcode beyond the table", 70, 0, 0, 0},
      {"negative opcode", -5, 0, 0, 0},
      {"edit draw", effEditDraw, 0, 0, 0},
  };
  FakeHost host;
  // All rows run in order on one instance, so a row added here must not leave behind state that
  // alters a later row's answer.
  for (const auto& c : cases) EXPECT_EQ(host.dispatch(c.opcode, c.index, c.value), c.answer) << c.what;
  EXPECT_EQ(host.getParameter(kOutput), 0.5f) << "none of them changed a parameter";
}

TEST(Dispatcher, EditorOpcodesReachTheEditor) {
  FakeHost host;
  ERect* rect = nullptr;
  ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->right, 320);
  EXPECT_EQ(rect->bottom, 225);
  EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, nullptr), 0) << "no place to write the rectangle";
  // A null parent opens the editor with no window on screen.
  EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, nullptr), 1);
  EXPECT_EQ(host.dispatch(effEditIdle), 0);
  EXPECT_EQ(host.dispatch(effEditKeyDown, 'a'), -1) << "the editor takes no keys";
  EXPECT_EQ(host.dispatch(effEditKeyUp, 'a'), -1);
  EXPECT_EQ(host.dispatch(effSetEditKnobMode, 0, 2), 1);
  EXPECT_EQ(host.dispatch(effEditClose), 0);
  EXPECT_EQ(host.dispatch(effEditIdle), 0) << "idle while closed";
  EXPECT_EQ(host.getParameter(kOutput), 0.5f) << "none of them changed a parameter";
  EXPECT_TRUE(host.automation.empty());
}

TEST(Dispatcher, ChunksAndCanDoAnswerNothing) {
  FakeHost host;
  // Starts null so that a pointer written by the effect would show; the answer is the chunk's size
  // in bytes, here 0.
  void* chunk = nullptr;
  EXPECT_EQ(host.dispatch(effGetChunk, 0, 0, &chunk), 0);
  EXPECT_EQ(chunk, nullptr);
  for (const char* text : {"bypass", "receiveVstEvents", "plugAsChannelInsert", ""}) {
    // effCanDo takes its text through a writable pointer, so each literal is copied first. A
    // longer text must still fit in 31 characters and the terminator.
    char buffer[32];
    std::strcpy(buffer, text);
    EXPECT_EQ(host.dispatch(effCanDo, 0, 0, buffer), 0) << text;
  }
}

TEST(Dispatcher, NameQueriesWriteNothing) {
  FakeHost host;
  for (VstInt32 opcode : {effGetEffectName, effGetErrorText, effGetVendorString, effGetProductString,
                          effGetProgramNameIndexed, effString2Parameter}) {
    char buffer[64];
    // The filler shows any write: even an empty string would put a 0 in the first byte and shorten
    // the text to nothing. The terminator in the last byte keeps the std::string below within the
    // buffer.
    std::memset(buffer, '@', sizeof buffer);
    buffer[63] = 0;
    EXPECT_EQ(host.dispatch(opcode, 0, 0, buffer), 0) << opcode;
    EXPECT_EQ(std::string(buffer), std::string(63, '@')) << opcode;
  }
}

namespace {

// The first sample at which a click into a fresh, wet-only bank comes back on the right: one period of the
// highest string, 207.652346 Hz, at the effect's sample rate, raised to the next whole sample.
int firstEcho(FakeHost& host) {
  // With any dry signal left in, the click itself would be found at sample 0 instead of its echo.
  host.setParameter(kMix, 1.0f);
  // The buffer must hold a whole period: 1000 samples suffice up to a rate of about 207 kHz, and
  // the longest case here needs 463.
  Stereo in(1000), out(1000);
  in.left[0] = in.right[0] = 1.0f;
  host.processReplacing(in.ptr(), out.ptr(), 1000);
  for (int n = 0; n < 1000; ++n)
    if (out.right[n] != 0.0f) return n;
  // No echo within the buffer; no case expects -1, so a silent bank fails the comparison.
  return -1;
}

}  // namespace

TEST(Dispatcher, SampleRateIsStoredAndTunesTheNextSample) {
  const struct {
    VstInt32 opcode;
    float rate;
    VstIntPtr answer;
    int echo;
  } cases[] = {
      {effSetSampleRate, 48000.0f, 0, 232},              // 231.155 samples
      {effSetBlockSizeAndSampleRate, 96000.0f, 1, 463},  // 462.310
      {effSetSampleRate, 22050.0f, 0, 107},              // 106.187
  };
  for (const auto& c : cases) {
    // A new instance for each rate, so that no string still rings from the case before and the
    // echo found belongs to this click.
    FakeHost host;
    // 256 travels as the value, which is the block size for the combined opcode; the rate travels
    // in the float.
    EXPECT_EQ(host.dispatch(c.opcode, 0, 256, nullptr, c.rate), c.answer) << c.rate;
    EXPECT_EQ(firstEcho(host), c.echo) << c.rate;
  }
  FakeHost untold;
  // 44100 / 207.652346 is 212.374 samples, raised to 213.
  EXPECT_EQ(firstEcho(untold), 213) << "44.1 kHz until the host tells another rate";
}

TEST(Dispatcher, BlockSizeChangesNothingThatSounds) {
  // A ringing bank told a new block size (or the same rate again) mid-stream sounds on as one that was not.
  FakeHost told, untold;
  Stereo noise(3000), a(3000), b(3000);
  // A fixed sequence from -1.0 to 0.99, the same on every run: i = 1 gives 7919 % 200 = 119, hence
  // 0.19.
  for (size_t i = 0; i < noise.size(); ++i) noise.left[i] = noise.right[i] = float((i * 7919) % 200) / 100.0f - 1.0f;
  // Both banks take the same 1500 samples first, so that the strings are ringing when one of them
  // is told. These outputs are overwritten by the 3000 samples below, so only what sounds after
  // the opcodes is compared.
  told.processReplacing(noise.ptr(), a.ptr(), 1500);
  untold.processReplacing(noise.ptr(), b.ptr(), 1500);
  EXPECT_EQ(told.dispatch(effSetBlockSize, 0, 512), 0);
  // 44100 is the rate already in use, so clearing or retuning the strings here would make the two
  // outputs part.
  EXPECT_EQ(told.dispatch(effSetBlockSizeAndSampleRate, 0, 64, nullptr, 44100.0f), 1);
  EXPECT_EQ(told.getParameter(kBypass), 0.0f);
  told.processReplacing(noise.ptr(), a.ptr(), 3000);
  untold.processReplacing(noise.ptr(), b.ptr(), 3000);
  EXPECT_TRUE(sameSamples(a, b));
}

// What effMainsChanged does to Bypass and the sound is suspend_bypass_test's.

TEST(Dispatcher, ProgramNumbersOutsideTheTableChangeNothing) {
  // The table holds programs 0 to 5, so 6 is the first number past its end. INTPTR_MAX has a
  // 64-bit host's upper half set too, and cut to 32 bits it would read as -1.
  for (VstIntPtr program : {VstIntPtr{6}, VstIntPtr{7}, VstIntPtr{-1}, VstIntPtr{-100000},
                            static_cast<VstIntPtr>(INTPTR_MAX)}) {
    FakeHost host;
    // Program 3 is neither first nor last, so a bad number taken as 0 or clamped to 5 would show
    // in effGetProgram. Decay is then set by hand to watch the values as well as the number.
    host.dispatch(effSetProgram, 0, 3);
    host.setParameter(kDecay, 0.9f);
    EXPECT_EQ(host.dispatch(effSetProgram, 0, program), 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 3) << program;
    EXPECT_EQ(host.getParameter(kDecay), 0.9f) << program;
  }
}

TEST(Dispatcher, NullTextPointersAreIgnored) {
  FakeHost host;
  // Some of these opcodes write through the pointer and others, such as effCanDo and
  // effSetProgramName, read from it. Index 0 is a real parameter, so the label, display and name
  // queries cannot pass merely because the index is out of range.
  for (VstInt32 opcode : {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                          effGetParamName, effGetEffectName, effCanDo, effGetChunk})
    EXPECT_EQ(host.dispatch(opcode, 0, 0, nullptr), 0) << opcode;
}
