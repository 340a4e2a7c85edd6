// The LV2 edition's sound is the VST 2 effect's engine, driven as the effect drives it: parameter k
// reaches the same setter (engine_drive.h) with the same value.
#include "lv2_sound.h"

#include "engine_drive.h"
#include "resonance_parameter.h"
#include "resonance_program.h"
#include "truncation.h"

Lv2Sound::Lv2Sound(double sampleRate) {
  engine.setSampleRate(static_cast<float>(sampleRate));
  for (std::int32_t k = 0; k < kNumProgramValues; ++k) setParameter(k, kFactoryPrograms[0].values[k]);
  deactivate();
  activate();
}

void Lv2Sound::setParameter(std::uint32_t index, float value) {
  if (index >= static_cast<std::uint32_t>(kNumNamedParams)) return;
  if (index == kBypass) bypass = truncateTowardZero(value);
  driveEngine(engine, static_cast<std::int32_t>(index), value);
}

void Lv2Sound::run(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight,
                   std::uint32_t frames) {
  // The engine reads its inputs through non-constant pointers but never writes them.
  float* inputs[2] = {const_cast<float*>(inputLeft), const_cast<float*>(inputRight)};
  float* outputs[2] = {outputLeft, outputRight};
  // The engine counts frames in a signed 32-bit integer: a longer block goes through in parts.
  constexpr std::uint32_t kLongest = 1u << 30;
  while (frames > 0) {
    const std::uint32_t part = frames < kLongest ? frames : kLongest;
    engine.processReplacing(inputs, outputs, static_cast<std::int32_t>(part));
    for (auto& channel : inputs) channel += part;
    for (auto& channel : outputs) channel += part;
    frames -= part;
  }
}

void Lv2Sound::activate() { engine.setBypass(bypass); }

void Lv2Sound::deactivate() {
  engine.setBypass(1);
  engine.resetEngine();
}
