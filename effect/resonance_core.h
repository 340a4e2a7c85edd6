// ResonanceCore: the effect itself, below every edition. It holds the engine, the parameter store, the six
// programs with their names, the current program and the lifecycle, and knows no plug-in interface: the VST 2
// effect, the LV2 plug-in and every later edition adapt it and read and write parameters, programs and the
// lifecycle only through it, so they cannot drift apart.
//
// The lifecycle has one meaning for every format. `suspend` (VST 2 effMainsChanged 0, LV2 deactivate, VST 3
// setActive(false), CLAP deactivate) holds the strings silent and resets them; `resume` (effMainsChanged 1, LV2
// activate, setActive(true), CLAP activate, each after the sample rate is set) lets them take input again. The
// host's Bypass (parameter 7) is kept apart from being held silent: getParameter(kBypass) and its text are always
// the host's last value, a Bypass set while suspended is what the next resume applies, and any order of suspends
// and resumes gives the host's value back. The lamp shows whether the strings are silent for either reason.
//
// Threads: the host's audio thread calls the process functions; its user-interface thread the names; either may
// set and read parameters and programs, suspend, resume and set the sample rate, also while the audio thread
// processes. Every value that crosses threads is an atomic of its own size; the strings are the audio thread's
// (the engine's requests). The store is the one home of every value, and only the audio thread derives the
// engine's coefficients from it, at the start of a block, from one consistent reading, whenever the store's
// version has moved: so the last writer wins for the value, the program it lands in and the sound alike, and once
// the threads are quiet the sound is that of the values getParameter reports. On one thread a change lands at the
// next block, as ever.
#pragma once

#include <atomic>
#include <cstdint>

#include "relaxed.h"
#include "resonance_engine.h"
#include "resonance_parameter.h"
#include "resonance_program.h"

class ParameterObserver;

class ResonanceCore {
 public:
  // Program 0 applied, the strings reset and resumed, at 44.1 kHz: the state a host first meets. Throws
  // std::bad_alloc when the strings cannot be allocated. Construction and destruction: one thread, while no
  // other call runs.
  ResonanceCore();
  ResonanceCore(const ResonanceCore&) = delete;
  ResonanceCore& operator=(const ResonanceCore&) = delete;

  // Who hears of every change from now on, or null. Set while no other call runs; the observer outlives the core
  // or is replaced first.
  void setObserver(ParameterObserver* newObserver) { observer = newObserver; }

  // Parameters 0..7, normalised 0..1 and stored as received (the engine applies them within 0..1). A sound value
  // (0..6) lands in the current program, or in every program for the settings they share, and drives the engine
  // from the next block; Bypass keeps the value's whole part (so within 0..1 only 1.0 bypasses). Every index,
  // also one that stores nothing, is then handed to the observer. Either thread.
  void setParameter(std::int32_t index, float value);
  // The value stored: 0..6 as received, kBypass the host's whole number as a float, 0 for any other index.
  // Either thread.
  float getParameter(std::int32_t index) const;

  // Makes `program` (0..5) current, so its values are the current ones and sound from the next block, and hands
  // them to the observer in index order; any other number is ignored. Bypass is not touched. Either thread.
  void setProgram(std::int32_t program);
  // Either thread.
  std::int32_t program() const { return currentProgram; }
  // A stored value of `program`'s (0..5, index 0..6), 0 for any other. Either thread.
  float programValue(std::int32_t program, std::int32_t index) const;
  // Renames the current program: the first 31 characters of `name`. User-interface thread.
  void setProgramName(const char* name);
  // The current program's name as a host shows it, into `text` (kProgramNameSize bytes): the stored name, or
  // "Init N" for a program whose name is exactly "Init" (N counted from 1). User-interface thread.
  void getProgramName(char* text) const;
  // The name `program` (0..5) holds as stored, into `text` (kProgramNameSize bytes); the empty text for any
  // other number. User-interface thread.
  void storedProgramName(std::int32_t program, char* text) const;

  // Either thread; the engine takes the new rate from its next sample.
  void setSampleRate(float rate);
  float sampleRate() const { return rate; }
  // Holds the strings silent and resets them: lines, filters and indices silent and rewound, glides ended at
  // their targets; a block processed after the call returns starts from silence. Tells the observer of kBypass.
  // Either thread.
  void suspend();
  // Gives the strings the host's Bypass again; tells the observer of kBypass. Either thread.
  void resume();
  // Either thread.
  bool isSuspended() const { return suspended; }
  // What the bypass lamp shows: 1 while suspended, else the host's Bypass (lit above 0.5). Either thread.
  float lampValue() const { return suspended ? 1.0f : getParameter(kBypass); }

  // Audio thread: VST 2's callbacks. `inputs` and `outputs` hold the left and right channels of `frames`
  // samples and may be the same arrays; `process` adds to the outputs, `processReplacing` writes over them. A
  // count of 0 or less does nothing.
  void process(float** inputs, float** outputs, std::int32_t frames) {
    if (storeMoved()) applyStore();
    engine.process(inputs, outputs, frames);
  }
  void processReplacing(float** inputs, float** outputs, std::int32_t frames) {
    if (storeMoved()) applyStore();
    engine.processReplacing(inputs, outputs, frames);
  }
  // Audio thread: frames `start` to `start + frames` of the channels, written over (any length, however long).
  // An edition that applies events at their sample offsets processes the block in such slices, setting the
  // values between them: the sound is that of blocks split there.
  void processSlice(const float* const* inputs, float* const* outputs, std::uint32_t start, std::uint32_t frames);

  // What the engine derives from the values stored now (the audio thread applies them at its next block).
  // Either thread.
  ResonanceEngine::Settings engineSettings() const;
  // Counts the stores: moved (release) after every value, Bypass and program change, so a reader that sees it
  // move (acquire) sees those stores. Either thread.
  std::uint32_t storeVersion() const { return version.load(std::memory_order_acquire); }

 private:
  struct Program {
    // The program's own values; the settings every program shares are `shared`'s, and their slots here unused.
    Relaxed<float> values[kNumProgramValues];
    // Written and read a character at a time; the user-interface thread's.
    Relaxed<char> name[kProgramNameSize];
  };

  // Where parameter `index` (0..6) of `program` is kept: one slot for a setting every program shares, else the
  // program's own. The current value is the current program's slot: there is no second copy.
  Relaxed<float>& slot(std::int32_t program, std::int32_t index);
  const Relaxed<float>& slot(std::int32_t program, std::int32_t index) const;
  void stored() { version.fetch_add(1, std::memory_order_release); }
  // Counts a change of the current transposition step, so that a step that changes and comes back before the
  // audio thread reads the store still starts the strings again, as each change does. Any thread.
  void noteTransposition(float value);

  // Audio thread (and the constructor): when the version has moved, the engine takes the store's values, the
  // current program's read once, the bypass from the host's switch and the suspension together. A value whose
  // bits are those applied last is not applied again.
  void applyStore();
  // Audio thread: whether anything was stored since the engine last took the store's values.
  bool storeMoved() const { return version.load(std::memory_order_acquire) != appliedVersion; }
  void tellObserver(std::int32_t index, float value) const;

  // The store: the programs, the settings they share, the current program and the host's Bypass.
  Program programs[kNumPrograms];
  Relaxed<float> shared[kNumProgramValues];
  Relaxed<std::int32_t> currentProgram{0};
  Relaxed<std::int32_t> hostBypass{0};
  std::atomic<std::uint32_t> version{0};
  // The transposition step last stored, the count of its changes, that count when the last reset was asked for
  // (a reset starts the strings again itself) and the sample rate at the last change (the strings are re-tuned
  // at the rate of that moment).
  std::atomic<std::int32_t> transposeStep{0};
  std::atomic<std::uint32_t> transpositions{0}, transpositionsAtReset{0};
  Relaxed<float> transpositionRate{44100.0f};

  Relaxed<float> rate{44100.0f};
  // Between suspend and resume: the strings take no input whatever the host's Bypass.
  Relaxed<bool> suspended{false};
  ParameterObserver* observer = nullptr;

  // What the engine was last given: the audio thread's alone.
  std::uint32_t appliedVersion = 0, appliedTranspositions = 0;
  float applied[kNumProgramValues] = {};
  bool appliedOnce = false;

  ResonanceEngine engine;
};
