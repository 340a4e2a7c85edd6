// Lays out and rasterises one line of Liberation Sans, the font embedded into the kit.
#pragma once

#include <cstdint>
#include <memory>

#include "color.h"
#include "rect.h"

// Read-only after construction; used on the host's user-interface thread.
class TextRenderer {
 public:
  static const TextRenderer& instance();

  // Advance width of `text` in pixels at a character height of `emPixels`.
  double measure(const char* text, double emPixels) const;
  // Distance from the top of the line to its baseline, and the whole line height, in pixels.
  double ascent(double emPixels) const;
  double lineHeight(double emPixels) const;

  // Blends `text` in `color` into `pixels` (rows of `stride`), the pen starting at `x` on baseline `baseline`,
  // touching only pixels inside `clip`; answers the rectangle of the pixels it changed.
  CRect draw(CPixel* pixels, std::int32_t stride, const CRect& clip, const char* text, double x,
             std::int32_t baseline, double emPixels, const CColor& color) const;

  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

 private:
  TextRenderer();
  struct Font;
  std::unique_ptr<Font> font;
};
