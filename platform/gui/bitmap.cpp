#include "bitmap.h"

#include <limits>

#include <stb/stb_image.h>

#include "bitmap_resources.h"
#include "draw_context.h"

CBitmap::CBitmap(std::int32_t resourceId) {
  BitmapResourceLookup lookup = getBitmapResourceLookup();
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (lookup && lookup(resourceId, &data, &size) && data) decode(data, size);
}

CBitmap::CBitmap(const unsigned char* data, std::size_t size) {
  if (data) decode(data, size);
}

void CBitmap::decode(const unsigned char* data, std::size_t size) {
  // Only BMP files carry our pictures, and only the BMP decoder is compiled in; a file that is not a 24-bit
  // uncompressed one is refused here rather than read as something else.
  if (size < 34 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
  if (data[0] != 'B' || data[1] != 'M') return;
  const unsigned bitsPerPixel = data[28] | (data[29] << 8);
  const unsigned compression = data[30] | (data[31] << 8) | (data[32] << 16) | (static_cast<unsigned>(data[33]) << 24);
  if (bitsPerPixel != 24 || compression != 0) return;

  int w = 0;
  int h = 0;
  int channels = 0;
  unsigned char* rgb = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 3);
  if (!rgb) return;
  if (w > 0 && h > 0) {
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const unsigned char* p = rgb + 3 * i;
      pixels[i] = CColor{p[0], p[1], p[2], 0}.toPixel();
    }
    width = w;
    height = h;
  }
  stbi_image_free(rgb);
}

void CBitmap::forget() {
  if (--references == 0) delete this;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) const {
  if (context) context->drawBitmap(*this, dest, offset, false);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset) const {
  if (context) context->drawBitmap(*this, dest, offset, true);
}
