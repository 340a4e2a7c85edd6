// Every fact about each named parameter, in one table that the VST 2 effect, the LV2 wrapper and
// its bundle generator and the editor read: what a host shows, where the value is kept, what the
// editor shows and resets it to, and what the LV2 port is called and measured in. What it drives
// in the engine is engine_drive.h's, the face's rectangles face_layout.h's, the programs' values
// resonance_program.h's. Constant data and pure functions; any thread.
#pragma once

#include <cstdint>

#include "resonance_parameter.h"

// Where a value is kept besides the effect's own store.
enum class ProgramStorage {
  everyProgram,    // one setting that every program holds at once, so a program change never moves it
  currentProgram,  // the current program's own
  none,
};

// The unit an LV2 port shows the value in; port_units.h converts.
enum class PortUnit { decibel, percent, semitone, cent, toggle };

struct ParameterFacts {
  // What a VST 2 host shows as they stand, blanks included: the name and the unit label.
  const char* name;
  const char* label;
  // The host's display text of `value`, the value as getParameter answers it: at most 12
  // characters and the terminating zero.
  void (*hostText)(float value, char* text);
  ProgramStorage storage;

  // The editor: the text under the knob, for the value displayValue gives it (at most 8 characters
  // and the zero), and the value a Ctrl-click sets. Bypass has a key and a lamp, neither.
  void (*displayText)(float value, char* text);
  float (*displayValue)(float value);
  float editorDefault;

  // The LV2 port: its symbol, its unit and what the host shows as its tooltip.
  const char* symbol;
  PortUnit unit;
  const char* comment;
};

// Indexed by ResonanceParameter, 0..kNumNamedParams - 1.
extern const ParameterFacts kParameterTable[kNumNamedParams];
