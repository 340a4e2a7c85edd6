// On Windows the pictures are resources of the library and CBitmap finds them through the module handle, so
// the embedded lookup holds none.
#include "embedded_bitmaps.h"

bool lookupEmbeddedBitmap(std::int32_t, const unsigned char**, std::size_t*) { return false; }
