// Colours, and the 32-bit pixels (0x00RRGGBB) that the frame's buffer and bitmaps hold.
#pragma once

#include <cstdint>

using CPixel = std::uint32_t;

struct CColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t unused = 0;

  constexpr CPixel toPixel() const {
    return (static_cast<CPixel>(red) << 16) | (static_cast<CPixel>(green) << 8) | blue;
  }
  static constexpr CColor fromPixel(CPixel p) {
    return CColor{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                  static_cast<std::uint8_t>(p), 0};
  }

  friend constexpr bool operator==(const CColor& a, const CColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
  friend constexpr bool operator!=(const CColor& a, const CColor& b) { return !(a == b); }
};

constexpr CColor kBlackCColor{0, 0, 0, 0};
constexpr CColor kWhiteCColor{255, 255, 255, 0};
// Pure white is the colour key: a bitmap drawn transparently leaves these pixels out.
constexpr CColor kTransparentCColor{255, 255, 255, 0};
