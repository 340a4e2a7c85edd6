#include "text_renderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <stb/stb_truetype.h>

extern const unsigned char embeddedFontData[];
extern const std::size_t embeddedFontSize;

namespace {

// A glyph as stb_truetype rasterises it at one size and one fractional pen position: its box relative to the pen
// and the baseline, and its coverage, rows of `width`.
struct Glyph {
  int x0 = 0;
  int y0 = 0;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> coverage;
};

// The face draws one font at a few sizes, and a value's text keeps its place as its digits change (the digits are
// all as wide), so the same few hundred glyphs come back on every redraw. Past this many the cache starts again.
constexpr std::size_t kMostGlyphs = 4096;

std::uint32_t bitsOf(float x) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

}  // namespace

struct TextRenderer::Font {
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  int advances[256] = {};  // of each byte's glyph, in font units

  // Rasterised glyphs by (scale, shift, byte), and kerning in font units by byte pair; both grow as text is drawn,
  // under `lock`, since editors of several instances may draw on threads of their own.
  std::mutex lock;
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::unordered_map<std::uint16_t, int> kerning;

  int kern(unsigned char first, unsigned char second) {
    const auto key = static_cast<std::uint16_t>(first << 8 | second);
    const auto found = kerning.find(key);
    if (found != kerning.end()) return found->second;
    const int advance = stbtt_GetCodepointKernAdvance(&info, first, second);
    kerning.emplace(key, advance);
    return advance;
  }

  const Glyph& glyph(unsigned char c, float scale, float shift) {
    const std::uint64_t key = static_cast<std::uint64_t>(bitsOf(scale)) << 32 ^
                              static_cast<std::uint64_t>(bitsOf(shift)) << 8 ^ c;
    const auto found = glyphs.find(key);
    if (found != glyphs.end()) return found->second;
    if (glyphs.size() >= kMostGlyphs) glyphs.clear();
    Glyph made;
    int x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&info, c, scale, scale, shift, 0.0f, &made.x0, &made.y0, &x1, &y1);
    made.width = x1 - made.x0;
    made.height = y1 - made.y0;
    if (made.width > 0 && made.height > 0) {
      made.coverage.assign(static_cast<std::size_t>(made.width) * made.height, 0);
      stbtt_MakeCodepointBitmapSubpixel(&info, made.coverage.data(), made.width, made.height, made.width, scale,
                                        scale, shift, 0.0f, c);
    }
    return glyphs.emplace(key, std::move(made)).first->second;
  }
};

const TextRenderer& TextRenderer::instance() {
  // Built on first use and kept for the life of the library; the font bytes are part of the library itself.
  static const TextRenderer renderer;
  return renderer;
}

TextRenderer::TextRenderer() : font(std::make_unique<Font>()) {
  stbtt_InitFont(&font->info, embeddedFontData, stbtt_GetFontOffsetForIndex(embeddedFontData, 0));
  stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
  for (int c = 0; c < 256; ++c) {
    int leftBearing = 0;
    stbtt_GetCodepointHMetrics(&font->info, c, &font->advances[c], &leftBearing);
  }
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
  const std::lock_guard<std::mutex> hold(font->lock);
  double advance = 0.0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    advance += font->advances[*c] * scale;
    if (c[1]) advance += font->kern(c[0], c[1]) * scale;
  }
  return advance;
}

CRect TextRenderer::draw(CPixel* pixels, std::int32_t stride, const CRect& clip, const char* text, double x,
                         std::int32_t baseline, double emPixels, const CColor& color) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(emPixels));
  const std::lock_guard<std::mutex> hold(font->lock);
  CRect changed;
  double pen = x;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
    // Each glyph is rasterised at its own fractional pen position, so spacing is the font's, not rounded.
    const double penFloor = std::floor(pen);
    const Glyph& glyph = font->glyph(*c, scale, static_cast<float>(pen - penFloor));
    if (glyph.width > 0 && glyph.height > 0) {
      const int w = glyph.width;
      const std::int32_t left = static_cast<std::int32_t>(penFloor) + glyph.x0;
      const std::int32_t top = baseline + glyph.y0;
      const CRect area = CRect(left, top, left + w, top + glyph.height).intersection(clip);
      for (std::int32_t py = area.top; py < area.bottom; ++py) {
        for (std::int32_t px = area.left; px < area.right; ++px) {
          const unsigned a = glyph.coverage[static_cast<std::size_t>(py - top) * w + (px - left)];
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
    pen += font->advances[*c] * scale;
    if (c[1]) pen += font->kern(c[0], c[1]) * scale;
  }
  return changed;
}
