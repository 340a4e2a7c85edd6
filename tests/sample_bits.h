// A sample as the seeded sessions write it: its bits, little-endian, with every NaN as one bit pattern, since
// their payloads are not part of the sound and the platforms' maths libraries make different ones.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

constexpr std::uint32_t kOneNaN = 0x7fc00000u;

inline std::uint32_t sampleBits(float value) {
  std::uint32_t bits = kOneNaN;
  if (!std::isnan(value)) std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline void writeSample(std::FILE* out, float value) {
  const std::uint32_t bits = sampleBits(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                  static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  std::fwrite(bytes, 1, sizeof bytes, out);
}
