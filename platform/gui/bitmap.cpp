#include "bitmap.h"

#include <cstring>
#include <limits>

#include <stb/stb_image.h>

#include "bitmap_resources.h"
#include "draw_context.h"
#include "module_instance.h"

namespace {

#if defined(_WIN32)
// A bitmap resource is a BMP file without its 14-byte file header: the header is put back in front, so the one
// decoder reads both. Empty when the resource is not one.
std::vector<unsigned char> fileOfResource(const unsigned char* info, std::size_t infoSize) {
  // The upper limit keeps 14 + infoSize within 32 bits; 40 bytes is the shortest info header
  // taken.
  if (!info || infoSize < 40 || infoSize > 0x7fffffffu) return {};
  std::uint32_t headerSize;
  std::memcpy(&headerSize, info, sizeof headerSize);
  if (headerSize < 40 || headerSize > infoSize) return {};
  const auto fileSize = static_cast<std::uint32_t>(14 + infoSize);
  // The pixels are taken to start right after the info header: a 40-byte header gives offset 54.
  const std::uint32_t pixelOffset = 14 + headerSize;
  std::vector<unsigned char> file(fileSize);
  const unsigned char header[14] = {'B',
                                    'M',
                                    static_cast<unsigned char>(fileSize),
                                    static_cast<unsigned char>(fileSize >> 8),
                                    static_cast<unsigned char>(fileSize >> 16),
                                    static_cast<unsigned char>(fileSize >> 24),
                                    0,
                                    0,
                                    0,
                                    0,
                                    static_cast<unsigned char>(pixelOffset),
                                    static_cast<unsigned char>(pixelOffset >> 8),
                                    static_cast<unsigned char>(pixelOffset >> 16),
                                    static_cast<unsigned char>(pixelOffset >> 24)};
  std::memcpy(file.data(), header, sizeof header);
  std::memcpy(file.data() + sizeof header, info, infoSize);
  return file;
}
#endif

}  // namespace

CBitmap::CBitmap(std::int32_t resourceId) {
#if defined(_WIN32)
  // A number that names no RT_BITMAP resource may still name a picture the library carries of its own.
  if (HRSRC found = FindResourceW(hInstance, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(2) /* RT_BITMAP */)) {
    HGLOBAL loaded = LoadResource(hInstance, found);
    const auto* info = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    const DWORD infoSize = SizeofResource(hInstance, found);
    const std::vector<unsigned char> file = fileOfResource(info, infoSize);
    if (file.empty() || !readSize(file.data(), file.size(), width, height)) return;
    source = info;
    sourceSize = infoSize;
    resource = true;
    decoded = false;
    return;
  }
#endif
  BitmapResourceLookup lookup = getBitmapResourceLookup();
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (!lookup || !lookup(resourceId, &data, &size) || !data || !readSize(data, size, width, height)) return;
  source = data;
  sourceSize = size;
  decoded = false;
}

CBitmap::CBitmap(const unsigned char* data, std::size_t size) {
  // Here `decoded` stays true, so getRow does not decode later, and a failure has to put the size
  // back to 0 x 0.
  if (data && readSize(data, size, width, height) && !decode(data, size)) {
    width = 0;
    height = 0;
    pixels.clear();
  }
}

bool CBitmap::readSize(const unsigned char* data, std::size_t size, std::int32_t& width, std::int32_t& height) {
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  // The larger pictures are PNG files: 8 bits per channel, RGB, at most 16384 pixels each way. The decoder
  // refuses one that ends early, and the picture is then black.
  static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size >= 33 && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    auto be32 = [data](std::size_t at) {
      return static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
             static_cast<std::uint32_t>(data[at + 2]) << 8 | static_cast<std::uint32_t>(data[at + 3]);
    };
    if (std::memcmp(data + 12, "IHDR", 4) != 0 || data[24] != 8 || data[25] != 2) return false;
    const std::uint32_t fileWidth = be32(16);
    const std::uint32_t fileHeight = be32(20);
    if (fileWidth == 0 || fileHeight == 0 || fileWidth > 16384 || fileHeight > 16384) return false;
    width = static_cast<std::int32_t>(fileWidth);
    height = static_cast<std::int32_t>(fileHeight);
    return true;
  }
  // The pictures at 100 % are BMP files. One that is not a 24-bit uncompressed one, or that ends before its last
  // row, is refused here: the decoder would read the missing rows as black rather than fail.
  if (size < 54) return false;
  auto u32 = [data](std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
  };
  if (data[0] != 'B' || data[1] != 'M' || u32(14) < 40) return false;
  const std::uint32_t bitsPerPixel = u32(28) & 0xFFFFu;
  if (bitsPerPixel != 24 || u32(30) != 0) return false;
  const std::int64_t fileWidth = static_cast<std::int32_t>(u32(18));
  std::int64_t fileHeight = static_cast<std::int32_t>(u32(22));
  if (fileHeight < 0) fileHeight = -fileHeight;
  const std::int64_t rowBytes = (fileWidth * 3 + 3) / 4 * 4;
  const std::int64_t pixelBytes = static_cast<std::int64_t>(size) - u32(10);
  if (fileWidth <= 0 || fileHeight <= 0 || pixelBytes < rowBytes || fileHeight > pixelBytes / rowBytes) return false;
  width = static_cast<std::int32_t>(fileWidth);
  height = static_cast<std::int32_t>(fileHeight);
  return true;
}

// Fills `pixels` at the size readSize found, black where the decoder refuses the file; answers whether it took it.
bool CBitmap::decode(const unsigned char* data, std::size_t size) const {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  int w = 0;
  int h = 0;
  int channels = 0;
  unsigned char* rgb = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 3);
  // Filled before the result is looked at, so getRow has width x height pixels to point into even
  // after a refusal.
  pixels.assign(count, 0);
  const bool taken = rgb && w == width && h == height;
  if (taken) {
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char* p = rgb + 3 * i;
      pixels[i] = CColor{p[0], p[1], p[2], 0}.toPixel();
    }
  }
  stbi_image_free(rgb);
  return taken;
}

void CBitmap::decodeSource() const {
  decoded = true;
#if defined(_WIN32)
  if (resource) {
    const std::vector<unsigned char> file = fileOfResource(source, sourceSize);
    decode(file.data(), file.size());
    return;
  }
#endif
  decode(source, sourceSize);
}

void CBitmap::forget() {
  // The object may be gone after this call. The destructor is private, so a bitmap has to be
  // created with new and given back here.
  if (--references == 0) delete this;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) const {
  if (context) context->drawBitmap(*this, dest, offset, false);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset) const {
  if (context) context->drawBitmap(*this, dest, offset, true);
}
