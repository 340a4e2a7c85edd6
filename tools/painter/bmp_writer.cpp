/*
 * Builds a whole BMP file in memory from a rectangle of a cairo surface, headers first and then
 * the pixel rows, and writes it to disk in one call. The sizes are worked out before the headers,
 * which have to state them.
 */
#include "bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Low byte first, as BMP requires on any machine; bits above the sixteenth are dropped.
void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFFu);
  put16(out, value >> 16);
}

}  // namespace

bool writeBmp(const std::string& path, cairo_surface_t* surface, int left, int top, int width, int height) {
  cairo_surface_flush(surface);
  const int surfaceWidth = cairo_image_surface_get_width(surface);
  const int surfaceHeight = cairo_image_surface_get_height(surface);
  // A piece may touch the right and bottom edges but not pass them; an empty one is refused too.
  if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > surfaceWidth || top + height > surfaceHeight)
    return false;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);

  // Rounds the row up to a multiple of four: 9 pixels take 27 bytes, and (27 + 3) / 4 * 4 gives
  // 28.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
  const std::uint32_t headerBytes = 14 + 40;
  std::vector<unsigned char> file;
  file.reserve(headerBytes + pixelBytes);
  // File header, then a BITMAPINFOHEADER: positive height means the rows run bottom-up.
  file.push_back('B');
  file.push_back('M');
  put32(file, headerBytes + pixelBytes);
  put32(file, 0);
  put32(file, headerBytes);
  put32(file, 40);
  put32(file, static_cast<std::uint32_t>(width));
  put32(file, static_cast<std::uint32_t>(height));
  put16(file, 1);
  put16(file, 24);
  put32(file, 0);
  put32(file, pixelBytes);
  put32(file, 2835);  // 72 dots per inch, in dots per metre
  put32(file, 2835);
  put32(file, 0);
  put32(file, 0);
  // Starts at the piece's last row, to match the positive height in the header.
  for (int y = top + height - 1; y >= top; --y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = left; x < left + width; ++x) {
      // Cairo keeps each pixel as one native 32-bit word 0xAARRGGBB; BMP stores blue, green, red.
      const std::uint32_t pixel = row[x];
      file.push_back(static_cast<unsigned char>(pixel));
      file.push_back(static_cast<unsigned char>(pixel >> 8));
      file.push_back(static_cast<unsigned char>(pixel >> 16));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < rowBytes; ++pad) file.push_back(0);
  }

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing can fail as well, when buffered bytes reach the disk. fclose stands first so that the
  // file is closed even after a short write.
  return std::fclose(out) == 0 && written;
}
