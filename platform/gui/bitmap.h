// A picture decoded from a 24-bit uncompressed BMP file or an 8-bit RGB PNG file, shared by reference count between
// its users.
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
  // The bitmap resource `resourceId`: on Windows the RT_BITMAP resource of the module `hInstance` where there is
  // one, else (and on every other platform) through the installed lookup; 0 x 0 when it is missing or unreadable. Only its size is read now: the pixels are
  // decoded when first drawn or read, so an editor that is never shown holds no picture. The resource's bytes
  // belong to the library and stay for its life.
  explicit CBitmap(std::int32_t resourceId);
  // Decodes a BMP or PNG file held in memory; 0 x 0 when it is neither.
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
  CPixel getPixel(std::int32_t x, std::int32_t y) const { return getRow(y)[x]; }
  // Row `y`, `getWidth()` pixels.
  const CPixel* getRow(std::int32_t y) const {
    if (!decoded) decodeSource();
    return pixels.data() + static_cast<std::size_t>(y) * width;
  }

  // Copies the bitmap into `dest`, starting at `offset` inside the bitmap; destination pixels with no source
  // pixel under them, and those outside the context's clip, are left alone.
  void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;
  // The same, leaving out every pure white pixel (kTransparentCColor).
  void drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;

 private:
  ~CBitmap() = default;
  // The size of a file this kit takes (a 24-bit uncompressed BMP with every row there, or an 8-bit RGB PNG), or
  // false.
  static bool readSize(const unsigned char* data, std::size_t size, std::int32_t& width, std::int32_t& height);
  bool decode(const unsigned char* data, std::size_t size) const;
  void decodeSource() const;

  // Decoded on first use from `source` (a file, or on Windows an RT_BITMAP resource, a BMP file without its file
  // header), then kept.
  mutable std::vector<CPixel> pixels;
  mutable bool decoded = true;
  const unsigned char* source = nullptr;
  std::size_t sourceSize = 0;
#if defined(_WIN32)
  // `source` is an RT_BITMAP resource, which only Windows loads.
  bool resource = false;
#endif
  std::int32_t width = 0;
  std::int32_t height = 0;
  int references = 1;
};
