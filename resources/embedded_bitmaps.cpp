/*
 * Finds a picture's bytes and length by resource number, through a fixed table that points at
 * arrays defined elsewhere. Nothing is copied: the caller gets a pointer to constant data that
 * lasts as long as the library is loaded.
 */
#include "embedded_bitmaps.h"

// Each picture's bytes are generated from its BMP file at build time.
#define RESONANCE_EMBEDDED_BITMAP(symbol)          \
  extern const unsigned char symbol##BitmapData[]; \
  extern const std::size_t symbol##BitmapSize;
RESONANCE_EMBEDDED_BITMAP(background)
RESONANCE_EMBEDDED_BITMAP(largeDot)
RESONANCE_EMBEDDED_BITMAP(smallDot)
RESONANCE_EMBEDDED_BITMAP(led)
RESONANCE_EMBEDDED_BITMAP(bypass)
RESONANCE_EMBEDDED_BITMAP(about)
#undef RESONANCE_EMBEDDED_BITMAP

namespace {

struct EmbeddedBitmap {
  std::int32_t resourceId;
  const unsigned char* data;
  // A pointer, because the size's value is not known when this file is compiled, while its address
  // can still go into a constant table.
  const std::size_t* size;
};

const EmbeddedBitmap embeddedBitmaps[] = {
    {128, backgroundBitmapData, &backgroundBitmapSize}, {129, largeDotBitmapData, &largeDotBitmapSize},
    {130, smallDotBitmapData, &smallDotBitmapSize},     {131, ledBitmapData, &ledBitmapSize},
    {132, bypassBitmapData, &bypassBitmapSize},         {200, aboutBitmapData, &aboutBitmapSize},
};

}  // namespace

bool lookupEmbeddedBitmap(std::int32_t resourceId, const unsigned char** data, std::size_t* size) {
  for (const EmbeddedBitmap& bitmap : embeddedBitmaps) {
    if (bitmap.resourceId != resourceId) continue;
    // Either output may be null when the caller does not want it; an unknown number leaves both
    // untouched.
    if (data) *data = bitmap.data;
    if (size) *size = *bitmap.size;
    return true;
  }
  return false;
}
