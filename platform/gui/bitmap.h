// A picture decoded from a 24-bit uncompressed BMP file, shared by reference count between its users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "color.h"
#include "point.h"
#include "rect.h"

class CDrawContext;

// Every operation runs on the host's user-interface thread.
class CBitmap {
 public:
  // Loads the bitmap resource `resourceId` through the installed lookup (on Windows: the RT_BITMAP resource of
  // the module `hInstance`); 0 x 0 when it is missing or unreadable.
  explicit CBitmap(std::int32_t resourceId);
  // Decodes a BMP file held in memory; 0 x 0 when it is not one.
  CBitmap(const unsigned char* data, std::size_t size);

  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // A new bitmap holds one reference, its creator's. Each further user takes one with remember and gives it
  // back with forget; the last forget deletes the bitmap.
  void remember() { ++references; }
  void forget();
  int getNbReference() const { return references; }

  std::int32_t getWidth() const { return width; }
  std::int32_t getHeight() const { return height; }
  bool isLoaded() const { return width > 0 && height > 0; }
  CPixel getPixel(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // Row `y`, `getWidth()` pixels.
  const CPixel* getRow(std::int32_t y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }

  // Copies the bitmap into `dest`, starting at `offset` inside the bitmap; destination pixels with no source
  // pixel under them, and those outside the context's clip, are left alone.
  void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;
  // The same, leaving out every pure white pixel (kTransparentCColor).
  void drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;

 private:
  ~CBitmap() = default;
  void decode(const unsigned char* data, std::size_t size);

  std::vector<CPixel> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int references = 1;
};
