// The state stream, byte by byte, so that it reads the same on every processor whatever its byte order.
#include "effect_state.h"

#include <cmath>
#include <cstring>

#include "resonance_core.h"

namespace {

constexpr unsigned char kTag[4] = {'R', 's', 'n', 'c'};
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kProgramSize = kNumProgramValues * 4 + kProgramNameSize;

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void putWord(unsigned char* at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t getWord(const unsigned char* at) {
  std::uint32_t word = 0;
  // The cast comes before the shift: a bare byte would become a signed int, which a top byte of
  // 128 or more, shifted by 24, overflows.
  for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return word;
}

std::uint32_t floatBits(float value) {
  std::uint32_t bits = 0;
  // Copies the bits; a cast would convert the number instead. 1.0f gives 0x3F800000, not 1.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float bitsFloat(std::uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A name field: its characters, a zero, and only zeros after it.
bool isNameField(const unsigned char* field) {
  std::size_t length = 0;
  while (length < kProgramNameSize && field[length] != 0) ++length;
  // Without a zero inside the field, later string reads of the name would run past its end.
  if (length == kProgramNameSize) return false;
  for (std::size_t i = length; i < kProgramNameSize; ++i)
    if (field[i] != 0) return false;
  return true;
}

}  // namespace

EffectState factoryEffectState() {
  EffectState state;
  for (int p = 0; p < kNumPrograms; ++p) {
    std::strcpy(state.programs[p].name, kFactoryPrograms[p].name);
    for (int k = 0; k < kNumProgramValues; ++k) state.programs[p].values[k] = kFactoryPrograms[p].values[k];
  }
  return state;
}

void writeEffectState(const EffectState& state, unsigned char* bytes) {
  // The zeros laid down here become the end and the padding of each name, which isNameField
  // insists on when the stream is read back.
  std::memset(bytes, 0, kEffectStateSize);
  std::memcpy(bytes, kTag, sizeof kTag);
  putWord(bytes + 4, kEffectStateVersion);
  putWord(bytes + 8, static_cast<std::uint32_t>(state.currentProgram));
  putWord(bytes + 12, static_cast<std::uint32_t>(state.bypass));
  for (int p = 0; p < kNumPrograms; ++p) {
    // Program 2, for example, starts at 16 + 2 * 60 = 136, and its name 28 bytes later, at 164.
    unsigned char* program = bytes + kHeaderSize + static_cast<std::size_t>(p) * kProgramSize;
    for (int k = 0; k < kNumProgramValues; ++k) {
      const float value = state.programs[p].values[k];
      putWord(program + 4 * k, floatBits(std::isfinite(value) ? value : 0.0f));
    }
    const char* name = state.programs[p].name;
    std::size_t length = 0;
    while (length < kProgramNameSize - 1 && name[length] != 0) ++length;
    std::memcpy(program + 4 * kNumProgramValues, name, length);
  }
}

bool readEffectState(const unsigned char* bytes, std::size_t size, EffectState& state) {
  if (bytes == nullptr || size != kEffectStateSize) return false;
  if (std::memcmp(bytes, kTag, sizeof kTag) != 0 || getWord(bytes + 4) != kEffectStateVersion) return false;
  // Read as signed, so that 0xFFFFFFFF becomes -1 and fails the range check below.
  const auto current = static_cast<std::int32_t>(getWord(bytes + 8));
  const auto bypass = static_cast<std::int32_t>(getWord(bytes + 12));
  if (current < 0 || current >= kNumPrograms || (bypass != 0 && bypass != 1)) return false;

  // Filled apart from `state` and copied over only at the end, since a bad value or name may turn
  // up as late as the last program.
  EffectState read;
  read.currentProgram = current;
  read.bypass = bypass;
  for (int p = 0; p < kNumPrograms; ++p) {
    const unsigned char* program = bytes + kHeaderSize + static_cast<std::size_t>(p) * kProgramSize;
    for (int k = 0; k < kNumProgramValues; ++k) {
      const float value = bitsFloat(getWord(program + 4 * k));
      if (!std::isfinite(value)) return false;
      read.programs[p].values[k] = value;
    }
    const unsigned char* name = program + 4 * kNumProgramValues;
    if (!isNameField(name)) return false;
    std::memcpy(read.programs[p].name, name, kProgramNameSize);
  }
  state = read;
  return true;
}

EffectState captureEffectState(const ResonanceCore& core) {
  EffectState state;
  // Takes the stored name, not the one getProgramName shows: that would save "Init" in the third
  // program as "Init 3", and the number would become part of the name.
  for (int p = 0; p < kNumPrograms; ++p) {
    for (int k = 0; k < kNumProgramValues; ++k) state.programs[p].values[k] = core.programValue(p, k);
    core.storedProgramName(p, state.programs[p].name);
  }
  state.currentProgram = core.program();
  // The host's own switch, not the lamp: a capture made while the core is suspended must not save
  // that silence as a Bypass.
  state.bypass = static_cast<std::int32_t>(core.getParameter(kBypass));
  return state;
}

void applyEffectState(ResonanceCore& core, const EffectState& state) {
  // The core stores a value in the current program, and the settings every program shares in all of them:
  // each program is made current to receive its own.
  for (int p = 0; p < kNumPrograms; ++p) {
    core.setProgram(p);
    for (int k = 0; k < kNumProgramValues; ++k) core.setParameter(k, state.programs[p].values[k]);
    // Renames whichever program is current, so it has to follow setProgram(p). A shared setting is
    // overwritten on each round, and the last program's value is the one that stays.
    core.setProgramName(state.programs[p].name);
  }
  // The loop leaves the last program current. setProgram ignores a number out of range, so that
  // program would then stay; readEffectState lets no such number through.
  core.setProgram(state.currentProgram);
  core.setParameter(kBypass, static_cast<float>(state.bypass));
}
