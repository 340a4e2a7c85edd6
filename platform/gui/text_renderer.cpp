#include "text_renderer.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include <stb/stb_truetype.h>

extern const unsigned char embeddedFontData[];
extern const std::size_t embeddedFontSize;

struct TextRenderer::Font {
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

const TextRenderer& TextRenderer::instance() {
  // Built on first use and kept for the life of the library; the font bytes are part of the library itself.
  static const TextRenderer renderer;
  return renderer;
}

TextRenderer::TextRenderer() : font(std::make_unique<Font>()) {
  stbtt_InitFont(&font->info, embeddedFontData, stbtt_GetFontOffsetForIndex(embeddedFontData, 0));
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
}

TextRenderer::~TextRenderer() = default;

double TextRenderer::ascent(double emPixels) const {
  return font->ascent * stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(emPixels));
}

double TextRenderer::lineHeight(double emPixels) const {
  return (font->ascent - font->descent) * stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(emPixels));
}

double TextRenderer::measure(const char* text, double emPixels) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(emPixels));
  double advance = 0.0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    int glyphAdvance = 0;
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(&font->info, *c, &glyphAdvance, &leftBearing);
    advance += glyphAdvance * scale;
    if (c[1]) advance += stbtt_GetCodepointKernAdvance(&font->info, c[0], c[1]) * scale;
  }
  return advance;
}

CRect TextRenderer::draw(CPixel* pixels, std::int32_t stride, const CRect& clip, const char* text, double x,
                         std::int32_t baseline, double emPixels, const CColor& color) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(emPixels));
  CRect changed;
  std::vector<unsigned char> coverage;
  double pen = x;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    // Each glyph is rasterised at its own fractional pen position, so spacing is the font's, not rounded.
    const double penFloor = std::floor(pen);
    const float shift = static_cast<float>(pen - penFloor);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&font->info, *c, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    if (w > 0 && h > 0) {
      coverage.assign(static_cast<std::size_t>(w) * h, 0);
      stbtt_MakeCodepointBitmapSubpixel(&font->info, coverage.data(), w, h, w, scale, scale, shift, 0.0f, *c);
      const std::int32_t left = static_cast<std::int32_t>(penFloor) + x0;
      const std::int32_t top = baseline + y0;
      const CRect glyph = CRect(left, top, left + w, top + h).intersection(clip);
      for (std::int32_t py = glyph.top; py < glyph.bottom; ++py) {
        for (std::int32_t px = glyph.left; px < glyph.right; ++px) {
          const unsigned a = coverage[static_cast<std::size_t>(py - top) * w + (px - left)];
          if (a == 0) continue;
          CPixel& target = pixels[py * stride + px];
          const CColor under = CColor::fromPixel(target);
          auto mix = [a](unsigned from, unsigned to) {
            return static_cast<std::uint8_t>((from * (255 - a) + to * a + 127) / 255);
          };
          target = CColor{mix(under.red, color.red), mix(under.green, color.green), mix(under.blue, color.blue), 0}
                       .toPixel();
          changed = changed.unite(CRect(px, py, px + 1, py + 1));
        }
      }
    }
    int glyphAdvance = 0;
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(&font->info, *c, &glyphAdvance, &leftBearing);
    pen += glyphAdvance * scale;
    if (c[1]) pen += stbtt_GetCodepointKernAdvance(&font->info, c[0], c[1]) * scale;
  }
  return changed;
}
