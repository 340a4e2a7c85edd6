// Writes the editor's face, rendered offscreen in a series of states, as raw pixels to a file, so that the Linux
// and the Windows builds can be held to the same picture: every knob at values across its travel (its dot placed
// by sines and cosines that the platforms' maths libraries compute), every value text, bypass, the about plate and
// the zoom menu, at 1, 1.5 and 2.
// Usage: editor_pictures LIBRARY OUTPUT. LIBRARY is the plug-in library whose pictures the kit reads on Windows;
// on Linux the pictures are embedded and it is not opened.
#include <cstdint>
#include <cstdio>

#include "editor_host.h"

#if defined(_WIN32)
#include "module_instance.h"
#endif

namespace {

bool writeFace(editor_test::EditorHost& host, std::FILE* out) {
  host.idle();
  for (std::int32_t y = 0; y < host.frame()->getHeight(); ++y) {
    for (std::int32_t x = 0; x < host.frame()->getWidth(); ++x) {
      const CPixel p = host.window()->getPixel(x, y);
      const unsigned char bytes[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
      if (std::fwrite(bytes, 1, sizeof bytes, out) != sizeof bytes) return false;
    }
  }
  return true;
}

bool writeFaces(float factor, std::FILE* out) {
  editor_test::EditorHost host;
  host.setScaleFactor(factor);
  host.open();
  bool written = writeFace(host, out);
  // Values across the travel, a different one on each knob at each step, including both ends and values
  // outside 0..1 as a host may send them.
  static const float kValues[] = {0.0f, 0.07f, 0.125f, 0.2f, 0.3333f, 0.5f, 0.61f, 0.75f, 0.9f, 1.0f, -0.2f, 1.3f};
  constexpr int kCount = sizeof kValues / sizeof kValues[0];
  for (int step = 0; step < kCount && written; ++step) {
    for (VstInt32 index = 0; index < 7; ++index) host.setParameter(index, kValues[(step + 5 * index) % kCount]);
    host.setParameter(7, step % 2 ? 1.0f : 0.0f);
    written = writeFace(host, out);
  }
  const auto at = [factor](int x, int y) {
    return CPoint(static_cast<std::int32_t>(x * factor + 0.5f), static_cast<std::int32_t>(y * factor + 0.5f));
  };
  if (written) {
    host.window()->click(at(300, 40), kLButton);
    written = writeFace(host, out);
    host.window()->click(at(150, 100), kLButton);
  }
  if (written) {
    host.window()->click(at(10, 100), kRButton);
    written = writeFace(host, out);
  }
  host.closeEditor();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: editor_pictures LIBRARY OUTPUT\n");
    return 2;
  }
#if defined(_WIN32)
  hInstance = LoadLibraryA(argv[1]);
  if (!hInstance) {
    std::fprintf(stderr, "editor_pictures: cannot load %s\n", argv[1]);
    return 1;
  }
#endif
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "editor_pictures: cannot write %s\n", argv[2]);
    return 1;
  }
  bool written = true;
  for (float factor : {1.0f, 1.5f, 2.0f})
    if (written) written = writeFaces(factor, out);
  if (std::fclose(out) != 0) written = false;
  return written ? 0 : 1;
}
