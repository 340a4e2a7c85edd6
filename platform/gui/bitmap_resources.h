// Where CBitmap(resourceId) finds a bitmap that the library carries: the layer that owns the pictures installs a
// lookup here, so the kit itself knows no picture.
#pragma once

#include <cstddef>
#include <cstdint>

// Points `data` and `size` at the BMP file of `resourceId` and answers true, or answers false when there is none.
using BitmapResourceLookup = bool (*)(std::int32_t resourceId, const unsigned char** data, std::size_t* size);

// Installs the lookup (null removes it), before the first CBitmap(resourceId). Any thread.
void setBitmapResourceLookup(BitmapResourceLookup lookup);
BitmapResourceLookup getBitmapResourceLookup();
