// The effect's saved state: everything a host keeps of an instance between sessions (the seven values of all
// six programs, their names, the current program and Bypass), as a small versioned byte stream that every
// edition writes and reads alike (VST 3 component state, CLAP state). A stream that is not exactly one this
// version knows is refused whole, and the state it was read into is left as it was. Pure functions; any thread.
//
// Version 1, 376 bytes, every number little-endian:
//   0  'R' 's' 'n' 'c'   what the stream is
//   4  uint32            version, 1
//   8  int32             current program, 0..5
//  12  int32             Bypass, 0 or 1
//  16  6 × 60 bytes      program 0..5: seven float32 values (kOutput .. kDetune, finite, stored as set),
//                        then the name in 32 bytes: at most 31 characters, a zero, zeros to the end
#pragma once

#include <cstddef>
#include <cstdint>

#include "resonance_program.h"

class ResonanceCore;

struct EffectState {
  struct Program {
    float values[kNumProgramValues] = {};  // value k is parameter k's
    char name[kProgramNameSize] = {};
  };
  Program programs[kNumPrograms];
  std::int32_t currentProgram = 0;
  std::int32_t bypass = 0;
};

constexpr std::uint32_t kEffectStateVersion = 1;
constexpr std::size_t kEffectStateSize = 16 + kNumPrograms * (kNumProgramValues * 4 + kProgramNameSize);

// The factory programs, program 0 current, Bypass off: what a new instance holds.
EffectState factoryEffectState();

// Writes the kEffectStateSize bytes of `state`. A name is written up to its first zero (at most 31
// characters); a value that is not finite is written as 0, since no reader would take it.
void writeEffectState(const EffectState& state, unsigned char* bytes);

// Reads `size` bytes into `state` and answers true, or answers false and leaves `state` alone when they are
// not a version 1 stream: the wrong size or tag, another version, a program out of range, a Bypass other than
// 0 or 1, a value that is not finite, a name without its zero or with anything but zeros after it.
bool readEffectState(const unsigned char* bytes, std::size_t size, EffectState& state);

// What `core` holds, as a stream keeps it: every program's stored values and name, the current program and the
// host's Bypass. User-interface thread (the names are its).
EffectState captureEffectState(const ResonanceCore& core);
// Sets `core` to `state`: each program's values and name, then the current program applied, then Bypass.
// User-interface thread; the audio thread may run meanwhile and hears the values as they are set.
void applyEffectState(ResonanceCore& core, const EffectState& state);
