#include "embedded_bitmaps.h"

#include "bitmap_list.h"

// Each picture's bytes are generated from its file at build time (resources/CMakeLists.txt).
#define RESONANCE_EMBEDDED_SET(number, file, constant, percent) \
  extern const unsigned char bitmap_##file##_##percent##Data[];  \
  extern const std::size_t bitmap_##file##_##percent##Size;
#define RESONANCE_EMBEDDED_LARGER_SETS(number, file, constant) \
  RESONANCE_EMBEDDED_SET(number, file, constant, 150) RESONANCE_EMBEDDED_SET(number, file, constant, 200)
RESONANCE_BITMAPS(RESONANCE_EMBEDDED_LARGER_SETS)
#if defined(RESONANCE_EMBEDS_FIRST_SET)
#define RESONANCE_EMBEDDED_FIRST_SET(number, file, constant) RESONANCE_EMBEDDED_SET(number, file, constant, 100)
RESONANCE_BITMAPS(RESONANCE_EMBEDDED_FIRST_SET)
#endif

namespace {

struct EmbeddedBitmap {
  std::int32_t resourceId;
  const unsigned char* data;
  // A pointer, because the size's value is not known when this file is compiled, while its address
  // can still go into a constant table.
  const std::size_t* size;
};

#define RESONANCE_EMBEDDED_ENTRY(number, file, percent) \
  {scaledBitmapId(number, percent), bitmap_##file##_##percent##Data, &bitmap_##file##_##percent##Size},
#define RESONANCE_LARGER_ENTRIES(number, file, constant) \
  RESONANCE_EMBEDDED_ENTRY(number, file, 150) RESONANCE_EMBEDDED_ENTRY(number, file, 200)
#define RESONANCE_FIRST_ENTRY(number, file, constant) RESONANCE_EMBEDDED_ENTRY(number, file, 100)

// On Windows the pictures at 100 % are resources of the library, found through the module handle, so only the
// larger sets are here.
const EmbeddedBitmap embeddedBitmaps[] = {
#if defined(RESONANCE_EMBEDS_FIRST_SET)
    RESONANCE_BITMAPS(RESONANCE_FIRST_ENTRY)
#endif
    RESONANCE_BITMAPS(RESONANCE_LARGER_ENTRIES)};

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
