// The LV2 edition's sound is the VST 2 effect's engine, set as the effect sets it: parameter k goes
// to the same setter with the same value, and bypass is the value's whole part.
#include "lv2_sound.h"

#include "resonance_program.h"
#include "string_tuning.h"

namespace {

// The effect's parameter indices.
enum : std::uint32_t { kOutput, kMix, kDecay, kDamp, kTranspose, kTune, kDetune, kBypass };

}  // namespace

Lv2Sound::Lv2Sound(double sampleRate) {
  engine.setSampleRate(static_cast<float>(sampleRate));
  for (std::uint32_t k = 0; k < kBypass; ++k) setParameter(k, kFactoryPrograms[0].values[k]);
  deactivate();
  activate();
}

void Lv2Sound::setParameter(std::uint32_t index, float value) {
  switch (index) {
    case kOutput: engine.setOutput(value); break;
    case kMix: engine.setMix(value); break;
    case kDecay: engine.setDecay(value); break;
    case kDamp: engine.setDamp(value); break;
    case kTranspose: engine.setTranspose(value); break;
    case kTune: engine.setTune(value); break;
    case kDetune: engine.setDetune(value); break;
    case kBypass:
      bypass = truncateTowardZero(value);
      engine.setBypass(bypass);
      break;
    default: break;
  }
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
