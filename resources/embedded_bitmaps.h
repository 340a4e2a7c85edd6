// The editor's six pictures as the library carries them, found by their resource number.
#pragma once

#include <cstddef>
#include <cstdint>

// Points `data` and `size` at the BMP file of `resourceId` and answers true, or answers false for a number that
// names no picture. It has the form of BitmapResourceLookup, for setBitmapResourceLookup; either thread.
bool lookupEmbeddedBitmap(std::int32_t resourceId, const unsigned char** data, std::size_t* size);
