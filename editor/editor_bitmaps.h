// The numbers of the editor's six pictures among the library's bitmap resources (resources/bitmap_list.h), and the
// tag of the about plate.
#pragma once

#include <cstdint>

#include "bitmap_list.h"

enum EditorBitmapId : std::int32_t {
#define RESONANCE_BITMAP_CONSTANT(number, file, constant) constant = number,
  RESONANCE_BITMAPS(RESONANCE_BITMAP_CONSTANT)
#undef RESONANCE_BITMAP_CONSTANT
};

// Outside the parameter indices 0..7, so a click on the about plate never changes a parameter.
constexpr std::int32_t kAboutTag = 10;
