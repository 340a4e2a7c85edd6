// The sound of the LV2 edition: the same effect the VST 2 library builds, driven with normalised
// parameter values, so both editions give the same samples for the same values. It hides which
// class makes the sound from the LV2 wrapper.
#pragma once

#include <cstdint>
#include <memory>

class ResonanceEffect;

class Lv2Sound {
 public:
  // Instantiation thread. Throws std::bad_alloc when the strings cannot be allocated.
  explicit Lv2Sound(double sampleRate);
  ~Lv2Sound();

  Lv2Sound(const Lv2Sound&) = delete;
  Lv2Sound& operator=(const Lv2Sound&) = delete;

  // Audio thread (the wrapper calls it from run): parameter 0..7, normalised 0..1.
  void setParameter(std::uint32_t index, float value);
  // Audio thread. Works in place: an input may be the same array as an output.
  void run(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight,
           std::uint32_t frames);
  // Instantiation thread: what a VST 2 host's effMainsChanged 1 and 0 do (resume, suspend).
  void activate();
  void deactivate();

 private:
  std::unique_ptr<ResonanceEffect> effect;
};
