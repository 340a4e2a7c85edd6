// Snapshots: a picture of 32-bit pixels (0x00RRGGBB, rows of `width`) written as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "color.h"

// Any thread; false when the picture is empty or the file cannot be written.
bool writePng(const std::string& path, const CPixel* pixels, std::int32_t width, std::int32_t height);
