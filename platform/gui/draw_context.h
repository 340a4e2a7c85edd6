// Software drawing into a 32-bit pixel buffer (0x00RRGGBB, rows of `width` pixels) that the context does not own.
#pragma once

#include <cstdint>
#include <vector>

#include "color.h"
#include "font.h"
#include "point.h"
#include "rect.h"

class CBitmap;

// Every operation runs on the host's user-interface thread.
class CDrawContext {
 public:
  CDrawContext(CPixel* pixels, std::int32_t width, std::int32_t height);

  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  std::int32_t getWidth() const { return width; }
  std::int32_t getHeight() const { return height; }
  CPixel getPixel(std::int32_t x, std::int32_t y) const { return pixels[y * width + x]; }

  // Nothing is drawn outside the clip, which never reaches beyond the buffer.
  void setClipRect(const CRect& clip);

  void setFillColor(const CColor& color) { fillColor = color; }
  void fillRect(const CRect& rect);

  // How many pixels of this context make one pixel of the fonts' character heights: a face drawn at twice its
  // size writes its texts at twice theirs, rasterised at that size. 1 unless set.
  void setScaleFactor(double factor) { scaleFactor = factor; }
  double getScaleFactor() const { return scaleFactor; }

  void setFont(CFont newFont) { font = newFont; }
  CFont getFont() const { return font; }
  void setFontColor(const CColor& color) { fontColor = color; }
  const CColor& getFontColor() const { return fontColor; }
  // One line of anti-aliased text, centred vertically in `rect` and aligned horizontally as asked, clipped to
  // `rect`. Unless `opaque`, the pixels between the strokes keep what was there; opaque fills `rect` first.
  void drawString(const char* text, const CRect& rect, bool opaque = false, CHoriTxtAlign align = kCenterText);

  // Copies `bitmap` from `offset` into `dest`; see CBitmap::draw.
  void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& offset, bool whiteTransparent);

  // The smallest rectangle holding every pixel drawn since the last take; empty when nothing was drawn.
  CRect takeDrawnArea();
  // The same pixels as a few rectangles that do not overlap, so that two changes far apart are not sent as the
  // whole area between them; `areas` is replaced.
  void takeDrawnAreas(std::vector<CRect>& areas);

 private:
  void markDrawn(const CRect& area);

  CPixel* pixels;
  std::int32_t width;
  std::int32_t height;
  CRect clipRect;
  CRect drawnArea;
  std::vector<CRect> drawnAreas;  // disjoint, their union is drawnArea
  CColor fillColor = kWhiteCColor;
  CColor fontColor = kBlackCColor;
  CFont font = kSystemFont;
  double scaleFactor = 1.0;
};
