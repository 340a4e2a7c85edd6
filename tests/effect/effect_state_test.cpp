// The state stream: what is written reads back whole, its layout is the one a later version must still read, and a
// stream that is not exactly a version 1 stream is refused without touching the state it was read into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "effect_state.h"
#include "resonance_core.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The writer is given only a pointer and no length, so the buffer must have its full
// kEffectStateSize bytes before the call.
Bytes written(const EffectState& state) {
  Bytes bytes(kEffectStateSize);
  writeEffectState(state, bytes.data());
  return bytes;
}

// A state unlike the factory's in every field.
EffectState edited() {
  EffectState state = factoryEffectState();
  for (int p = 0; p < kNumPrograms; ++p) {
    // p * 7 + k is different for each value, so two values swapped or read from the wrong program
    // would show. The first is -0.05: finite values below zero have to come back unchanged too.
    for (int k = 0; k < kNumProgramValues; ++k) state.programs[p].values[k] = 0.01f * static_cast<float>(p * 7 + k) - 0.05f;
    std::snprintf(state.programs[p].name, kProgramNameSize, "Edited %d", p);
  }
  state.currentProgram = 4;
  state.bypass = 1;
  return state;
}

// Names are compared up to their terminating zero, values by their bits: 0.0 and -0.0 count as
// different, which == would let through.
void expectSame(const EffectState& a, const EffectState& b) {
  EXPECT_EQ(a.currentProgram, b.currentProgram);
  EXPECT_EQ(a.bypass, b.bypass);
  for (int p = 0; p < kNumPrograms; ++p) {
    EXPECT_STREQ(a.programs[p].name, b.programs[p].name) << "program " << p;
    for (int k = 0; k < kNumProgramValues; ++k)
      EXPECT_EQ(std::memcmp(&a.programs[p].values[k], &b.programs[p].values[k], sizeof(float)), 0)
          << "program " << p << " value " << k;
  }
}

// Lowest byte first whatever the machine's own order: 2 becomes 2, 0, 0, 0. The four bytes from
// `at` must already exist, as nothing here grows the vector.
void putWord(Bytes& bytes, std::size_t at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t floatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Four words of four bytes come before the programs: tag, version, current program, bypass.
constexpr std::size_t kProgramOffset = 16;
// Seven floats take 28 bytes and the name 32. Six such programs after the header make 16 + 6 * 60
// = 376 bytes.
constexpr std::size_t kProgramSize = 60;

TEST(EffectState, ReadsBackWhatWasWritten) {
  for (const EffectState& original : {factoryEffectState(), edited()}) {
    // Reading starts from the other of the two states, so a field the reader left alone would keep
    // a wrong value and be noticed.
    EffectState read = original.bypass ? factoryEffectState() : edited();
    const Bytes bytes = written(original);
    ASSERT_TRUE(readEffectState(bytes.data(), bytes.size(), read));
    expectSame(read, original);
  }
}

// The layout is a promise to every session saved with it: each field where the header comment puts it.
TEST(EffectState, FieldsLieWhereTheFormatSays) {
  const Bytes bytes = written(edited());
  ASSERT_EQ(bytes.size(), 376u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16),
            (Bytes{'R', 's', 'n', 'c', 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
  const EffectState factory = factoryEffectState();
  const Bytes factoryBytes = written(factory);
  // Program 2 ("High"): Transpose 0.75 is its fifth value, the name follows the seven values.
  const std::size_t high = kProgramOffset + 2 * kProgramSize;
  // 0.75f has the bits 0x3f400000, stored lowest byte first. Four values of four bytes precede it,
  // hence the 16.
  EXPECT_EQ(Bytes(factoryBytes.begin() + high + 16, factoryBytes.begin() + high + 20), (Bytes{0, 0, 0x40, 0x3f}));
  // Eight bytes are compared, not just the four letters, so the padding after the name must be
  // zero as well.
  EXPECT_EQ(std::memcmp(factoryBytes.data() + high + 28, "High\0\0\0\0", 8), 0);
}

TEST(EffectState, NamesAreCutToThirtyOneCharactersAndValuesThatAreNotNumbersWrittenAsZero) {
  EffectState state = factoryEffectState();
  // All the bytes are filled, so the writer has to stop at the array's end by itself and give up
  // the last character for the zero.
  std::memset(state.programs[1].name, 'x', sizeof state.programs[1].name);  // no terminating zero
  state.programs[3].values[kDecay] = std::numeric_limits<float>::quiet_NaN();
  state.programs[3].values[kDamp] = std::numeric_limits<float>::infinity();
  const Bytes bytes = written(state);
  EffectState read;
  ASSERT_TRUE(readEffectState(bytes.data(), bytes.size(), read));
  EXPECT_EQ(std::string(read.programs[1].name), std::string(31, 'x'));
  // The reader refuses a stream holding a NaN or an infinity, so the writer has to replace them or
  // its own output could not be read back.
  EXPECT_EQ(read.programs[3].values[kDecay], 0.0f);
  EXPECT_EQ(read.programs[3].values[kDamp], 0.0f);
}

struct Malformed {
  const char* what;
  std::function<void(Bytes&)> spoil;
};

TEST(EffectState, RefusesWhatIsNotAVersionOneStreamAndChangesNothing) {
  // Program 0's name, at byte 16 + 28 = 44.
  constexpr std::size_t name0 = kProgramOffset + 28;
  // Each case spoils one thing in a good stream. The NaN sits in the last program, at byte 16 + 5
  // * 60 + 8 = 324, so a reader that stored fields while still checking would already have changed
  // the state.
  const Malformed cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one byte over", [](Bytes& b) { b.push_back(0); }},
      {"twice as long", [](Bytes& b) { b.insert(b.end(), b.begin(), b.end()); }},
      {"another tag", [](Bytes& b) { b[0] = 'r'; }},
      {"version 0", [](Bytes& b) { putWord(b, 4, 0); }},
      {"version 2", [](Bytes& b) { putWord(b, 4, 2); }},
      {"program -1", [](Bytes& b) { putWord(b, 8, 0xffffffffu); }},
      {"program 6", [](Bytes& b) { putWord(b, 8, 6); }},
      {"bypass 2", [](Bytes& b) { putWord(b, 12, 2); }},
      {"bypass -1", [](Bytes& b) { putWord(b, 12, 0xffffffffu); }},
      {"a NaN", [](Bytes& b) { putWord(b, kProgramOffset + 5 * kProgramSize + 8, 0x7fc00000u); }},
      {"an infinity", [](Bytes& b) { putWord(b, kProgramOffset + 4, floatBits(-std::numeric_limits<float>::infinity())); }},
      {"a name without its zero", [](Bytes& b) { std::memset(b.data() + name0, 'a', 32); }},
      {"bytes after a name's zero", [](Bytes& b) { b[name0 + 20] = 'z'; }},
  };
  // The target and the stream differ in every field, so even a partial store before the refusal
  // shows up in expectSame.
  const EffectState before = edited();
  const Bytes good = written(factoryEffectState());
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    c.spoil(bytes);
    EffectState state = before;
    // An empty vector's data() may or may not be null, so null is passed explicitly.
    EXPECT_FALSE(readEffectState(bytes.empty() ? nullptr : bytes.data(), bytes.size(), state));
    expectSame(state, before);
  }
  EffectState state = before;
  // The right size does not make up for a null pointer.
  EXPECT_FALSE(readEffectState(nullptr, kEffectStateSize, state));
  expectSame(state, before);
}

// A core set from another's captured state holds what the other held and makes the same samples.
TEST(EffectState, CarriesACoreOverToAnother) {
  ResonanceCore original;
  expectSame(captureEffectState(original), factoryEffectState());
  original.setProgram(2);
  original.setParameter(kDecay, 0.9f);
  original.setParameter(kOutput, 0.4f);  // shared by every program
  original.setProgramName("Rang");
  // Leaving program 2 must not lose its edits: they are looked for in the capture after this
  // switch.
  original.setProgram(4);
  original.setParameter(kTune, 0.3f);
  original.setParameter(kBypass, 1.0f);
  const EffectState captured = captureEffectState(original);
  EXPECT_EQ(captured.programs[2].values[kDecay], 0.9f);
  EXPECT_STREQ(captured.programs[2].name, "Rang");
  // Program 0 was never selected here, yet it carries the output set while program 2 was current.
  EXPECT_EQ(captured.programs[0].values[kOutput], 0.4f);

  ResonanceCore copy;
  applyEffectState(copy, captured);
  expectSame(captureEffectState(copy), captured);
  // The capture holds the stored programs; this asks for the values in force, bypass included.
  for (int k = 0; k < kNumNamedParams; ++k) EXPECT_EQ(copy.getParameter(k), original.getParameter(k)) << k;

  // Each vector holds both channels, left in the first 2048 samples and right in the rest. The
  // wave repeats every 100 samples, so the right one starts 48 samples into its period and the
  // channels differ.
  std::vector<float> a(4096), b(4096);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i] = i % 100 < 50 ? 0.5f : -0.5f;
  float* inA[2] = {a.data(), a.data() + 2048};
  float* inB[2] = {b.data(), b.data() + 2048};
  // The captured state had bypass on in both cores; it is turned off so that the programs' values
  // take part in the sound.
  original.setParameter(kBypass, 0.0f);
  copy.setParameter(kBypass, 0.0f);
  original.suspend(), original.resume(), copy.suspend(), copy.resume();
  // Input and output are the same buffers, so a and b hold the results afterwards and are compared
  // sample for sample, without tolerance.
  original.processSlice(inA, inA, 0, 2048);
  copy.processSlice(inB, inB, 0, 2048);
  EXPECT_EQ(a, b);
}

}  // namespace
