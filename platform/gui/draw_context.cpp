#include "draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "bitmap.h"
#include "text_renderer.h"

CDrawContext::CDrawContext(CPixel* pixels, std::int32_t width, std::int32_t height)
    : pixels(pixels), width(width), height(height), clipRect(0, 0, width, height) {}

void CDrawContext::setClipRect(const CRect& clip) { clipRect = clip.intersection(CRect(0, 0, width, height)); }

void CDrawContext::fillRect(const CRect& rect) {
  const CRect area = rect.intersection(clipRect);
  const CPixel pixel = fillColor.toPixel();
  for (std::int32_t y = area.top; y < area.bottom; ++y)
    for (std::int32_t x = area.left; x < area.right; ++x) pixels[y * width + x] = pixel;
  markDrawn(area);
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque, CHoriTxtAlign align) {
  if (opaque) fillRect(rect);
  if (!text || !*text) return;
  const TextRenderer& renderer = TextRenderer::instance();
  const double em = fontPixelHeight(font) * scaleFactor;
  const double textWidth = renderer.measure(text, em);
  double x = rect.left;
  if (align == kCenterText)
    x = rect.left + (rect.width() - textWidth) / 2.0;
  else if (align == kRightText)
    x = rect.right - textWidth;
  // The line box (ascent over descent) is centred, and the baseline sits on a whole row so strokes stay crisp.
  const double top = rect.top + (rect.height() - renderer.lineHeight(em)) / 2.0;
  const std::int32_t baseline = static_cast<std::int32_t>(std::lround(top + renderer.ascent(em)));
  markDrawn(renderer.draw(pixels, width, rect.intersection(clipRect), text, x, baseline, em, fontColor));
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& offset, bool whiteTransparent) {
  // The source region is `dest` moved to `offset`; only the part that lies inside the bitmap is copied.
  const std::int32_t dh = offset.h - dest.left;
  const std::int32_t dv = offset.v - dest.top;
  CRect source = CRect(dest).offset(dh, dv).intersection(CRect(0, 0, bitmap.getWidth(), bitmap.getHeight()));
  const CRect area = source.offset(-dh, -dv).intersection(clipRect);
  const CPixel key = kTransparentCColor.toPixel();
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    const CPixel* source = bitmap.getRow(y + dv) + dh;
    CPixel* target = pixels + static_cast<std::ptrdiff_t>(y) * width;
    if (!whiteTransparent) {
      std::copy(source + area.left, source + area.right, target + area.left);
      continue;
    }
    for (std::int32_t x = area.left; x < area.right; ++x) {
      if (source[x] != key) target[x] = source[x];
    }
  }
  markDrawn(area);
}

namespace {

// Two drawn rectangles are sent as one when that adds fewer pixels than this: a request and its conversion cost
// about as much as that many pixels, and a knob and its display below it go as one.
constexpr std::int64_t kPixelsWorthARequest = 1024;
// More separate rectangles than this are sent as their union.
constexpr std::size_t kMostAreas = 8;

std::int64_t pixelsOf(const CRect& r) { return static_cast<std::int64_t>(r.width()) * r.height(); }

bool worthJoining(const CRect& a, const CRect& b) {
  return !a.intersection(b).isEmpty() || pixelsOf(a.unite(b)) <= pixelsOf(a) + pixelsOf(b) + kPixelsWorthARequest;
}

}  // namespace

void CDrawContext::markDrawn(const CRect& area) {
  if (area.isEmpty()) return;
  drawnArea = drawnArea.unite(area);
  // A joined rectangle can reach others, so joining goes on until none is left to join.
  CRect added = area;
  for (std::size_t i = 0; i < drawnAreas.size();) {
    if (worthJoining(drawnAreas[i], added)) {
      added = added.unite(drawnAreas[i]);
      drawnAreas.erase(drawnAreas.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  drawnAreas.push_back(added);
  if (drawnAreas.size() > kMostAreas) drawnAreas.assign(1, drawnArea);
}

CRect CDrawContext::takeDrawnArea() {
  const CRect area = drawnArea;
  drawnArea = CRect();
  drawnAreas.clear();
  return area;
}

void CDrawContext::takeDrawnAreas(std::vector<CRect>& areas) {
  areas.swap(drawnAreas);
  drawnAreas.clear();
  drawnArea = CRect();
}
