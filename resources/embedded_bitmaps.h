// The editor's pictures as the library carries them, found by their resource number: on Linux all three sets, on
// Windows the larger two (the first is the library's RT_BITMAP resources there).
#pragma once

#include <cstddef>
#include <cstdint>

// Points `data` and `size` at the file of `resourceId` (BMP at 100 %, PNG for a larger set) and answers true, or
// answers false for a number that names no picture. It has the form of BitmapResourceLookup, for setBitmapResourceLookup; either thread.
bool lookupEmbeddedBitmap(std::int32_t resourceId, const unsigned char** data, std::size_t* size);
