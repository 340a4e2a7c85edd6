/*
 * Unpacks pixels into separate colour bytes and lets stb_image_write encode them.
 */
#include "png_writer.h"

#include <vector>

#include <stb/stb_image_write.h>

bool writePng(const std::string& path, const CPixel* pixels, std::int32_t width, std::int32_t height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
    const CColor c = CColor::fromPixel(pixels[i]);
    rgb[3 * i] = c.red;
    rgb[3 * i + 1] = c.green;
    rgb[3 * i + 2] = c.blue;
  }
  // Rows carry no padding, so the stride is width * 3: 100 pixels take 300 bytes.
  return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}
