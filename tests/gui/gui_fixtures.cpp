/*
 * Builds test bitmaps by writing a BMP file in memory and handing its bytes to CBitmap, so each
 * fixture goes in as file data rather than as ready pixels. The picture makers differ only in the
 * colour function they pass to makeBitmap, which calls bmpFile for the bytes. Colour functions see
 * y counted from the top, whichever way the rows are stored.
 */
#include "gui_fixtures.h"

namespace gui_test {
namespace {
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  // Low byte first, whatever the byte order of the machine.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}
}  // namespace

std::vector<unsigned char> bmpFile(int width, int height, const PixelFunction& pixel, bool topDown) {
  // Rows are padded to a multiple of 4 bytes: 9 pixels take 27 bytes, stored as 28.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * height);
  std::vector<unsigned char> out;
  out.push_back('B');
  out.push_back('M');
  // Pixels start at 54, after the 14-byte file header and the 40-byte info header.
  put32(out, 54 + imageSize);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(topDown ? -height : height));
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, imageSize);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const CColor c = pixel(x, y);
      out.push_back(c.blue);
      out.push_back(c.green);
      out.push_back(c.red);
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

CBitmap* makeBitmap(int width, int height, const PixelFunction& pixel) {
  const std::vector<unsigned char> file = bmpFile(width, height, pixel);
  return new CBitmap(file.data(), file.size());
}

CBitmap* makeSolidBitmap(int width, int height, const CColor& color) {
  return makeBitmap(width, height, [color](int, int) { return color; });
}

CBitmap* makeDot() {
  return makeBitmap(9, 9, [](int x, int y) {
    // Tested before the disc, which would make this pixel pure white (16 > 10).
    if (x == 0 && y == 4) return kNearWhite;
    const int dx = x - 4;
    const int dy = y - 4;
    return dx * dx + dy * dy <= 10 ? kDotBlue : kWhiteCColor;
  });
}

CBitmap* makeTwoFrameBitmap(int width, int height) {
  // Height 5 gives half 2: rows 0-1 red, 2-3 green, 4 blue.
  const int half = height / 2;
  return makeBitmap(width, height, [half](int, int y) { return y < half ? kRed : (y < 2 * half ? kGreen : kBlue); });
}

}  // namespace gui_test
