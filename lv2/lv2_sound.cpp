// The LV2 edition's sound is the VST 2 effect itself, built with a host callback of its own that
// answers only what the effect asks of a host. Nothing of it reaches the LV2 host but samples.
#include "lv2_sound.h"

#include "resonance_effect.h"

namespace {

// The effect asks a host for its version; it tells a host of automation only when its editor moves
// a control, and this effect is never given a window.
VstIntPtr VSTCALLBACK soundHost(AEffect* /*effect*/, VstInt32 opcode, VstInt32 /*index*/, VstIntPtr /*value*/,
                                void* /*ptr*/, float /*opt*/) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

Lv2Sound::Lv2Sound(double sampleRate) : effect(new ResonanceEffect(soundHost)) {
  effect->setSampleRate(static_cast<float>(sampleRate));
}

Lv2Sound::~Lv2Sound() = default;

void Lv2Sound::setParameter(std::uint32_t index, float value) {
  effect->setParameter(static_cast<VstInt32>(index), value);
}

void Lv2Sound::run(const float* inputLeft, const float* inputRight, float* outputLeft, float* outputRight,
                   std::uint32_t frames) {
  // The effect reads its inputs through non-constant pointers but never writes them.
  float* inputs[2] = {const_cast<float*>(inputLeft), const_cast<float*>(inputRight)};
  float* outputs[2] = {outputLeft, outputRight};
  // VST 2 counts frames in a signed 32-bit integer: a longer block goes through in parts.
  constexpr std::uint32_t kLongest = 1u << 30;
  while (frames > 0) {
    const std::uint32_t part = frames < kLongest ? frames : kLongest;
    effect->processReplacing(inputs, outputs, static_cast<VstInt32>(part));
    for (auto& channel : inputs) channel += part;
    for (auto& channel : outputs) channel += part;
    frames -= part;
  }
}

void Lv2Sound::activate() { effect->resume(); }

void Lv2Sound::deactivate() { effect->suspend(); }
