// CBitmap decodes 24-bit BMP files (a resource only when first drawn), blits them opaque or white-keyed from an
// offset with clipping, and is freed when its last user lets go.
#include <gtest/gtest.h>

#include <cstring>

#include "bitmap.h"
#include "bitmap_resources.h"
#include "draw_context.h"
#include "frame.h"
#include "gui_fixtures.h"
#include "knob.h"
#include "led_indicator.h"
#include "param_display.h"

using namespace gui_test;

namespace {

// Gives every pixel of the small test pictures its own colour, so a shifted or flipped copy shows
// up. The casts wrap past 25: at x = 26 red would be 260 - 256 = 4. The fixed blue of 77 keeps the
// result away from pure white.
CColor gradient(int x, int y) { return CColor{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 77, 0}; }

// A pixel buffer with a context drawing straight into it. The context is built from pixels.data(),
// so `pixels` has to stay declared before `context`, and resizing it later would leave the context
// with a dangling pointer.
struct Canvas {
  std::vector<CPixel> pixels;
  CDrawContext context;
  explicit Canvas(int w = 30, int h = 30, CColor fill = kGrey)
      : pixels(static_cast<std::size_t>(w * h), fill.toPixel()), context(pixels.data(), w, h) {}
  CColor at(int x, int y) const { return CColor::fromPixel(context.getPixel(x, y)); }
};

}  // namespace

TEST(Bitmap, DecodesBottomUpAndTopDownFilesAlike) {
  for (bool topDown : {false, true}) {
    // A width of 7 makes a row 21 bytes, which BMP pads to 24, so a decoder that forgets the
    // padding skews every row after the first one it reads.
    const std::vector<unsigned char> file = bmpFile(7, 5, gradient, topDown);
    CBitmap* bitmap = new CBitmap(file.data(), file.size());
    ASSERT_EQ(bitmap->getWidth(), 7);
    ASSERT_EQ(bitmap->getHeight(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(bitmap->getPixel(x, y), gradient(x, y).toPixel()) << x << "," << y;
    bitmap->forget();
  }
}

TEST(Bitmap, AnythingButAnUncompressed24BitBmpGivesAnEmptyBitmap) {
  const std::vector<unsigned char> good = bmpFile(4, 4, gradient);
  std::vector<unsigned char> thirtyTwoBits = good;
  // Byte 28 of a BMP file starts the bits-per-pixel field and byte 30 the compression field; each
  // copy differs from the good file in one byte only.
  thirtyTwoBits[28] = 32;
  std::vector<unsigned char> compressed = good;
  compressed[30] = 1;
  std::vector<unsigned char> notBmp = good;
  notBmp[0] = 'P';
  // With the usual 54-byte header, 60 bytes leave 6 of the 48 pixel bytes (4 rows of 12). The
  // 20-byte cut below ends inside the width field.
  const std::vector<unsigned char> truncated(good.begin(), good.begin() + 60);
  const std::vector<unsigned char> headerOnly(good.begin(), good.begin() + 20);

  const std::vector<unsigned char>* refused[] = {&thirtyTwoBits, &compressed, &notBmp, &truncated, &headerOnly};
  for (const auto* file : refused) {
    CBitmap* bitmap = new CBitmap(file->data(), file->size());
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    Canvas canvas;
    // Drawing an empty bitmap has to be harmless: the drawn area stays empty.
    bitmap->draw(&canvas.context, CRect(0, 0, 30, 30));
    EXPECT_TRUE(canvas.context.takeDrawnArea().isEmpty());
    bitmap->forget();
  }
  CBitmap* none = new CBitmap(nullptr, 0);
  EXPECT_FALSE(none->isLoaded());
  none->forget();
}

TEST(Bitmap, ResourcesComeThroughTheInstalledLookup) {
  // Static because the lookup lambda captures nothing and so can reach only variables with static
  // storage.
  static const std::vector<unsigned char> file = bmpFile(3, 2, gradient);
  // Relies on no lookup being installed on entry, so tests that install one must put nullptr back.
  CBitmap* beforeInstall = new CBitmap(131);
  EXPECT_FALSE(beforeInstall->isLoaded());
  beforeInstall->forget();

  setBitmapResourceLookup([](std::int32_t id, const unsigned char** data, std::size_t* size) {
    if (id != 131) return false;
    *data = file.data();
    *size = file.size();
    return true;
  });
  CBitmap* known = new CBitmap(131);
  CBitmap* unknown = new CBitmap(132);
  // Removed before any pixel is read: what the lookup found has to be remembered from
  // construction.
  setBitmapResourceLookup(nullptr);
  EXPECT_EQ(known->getWidth(), 3);
  EXPECT_EQ(known->getPixel(2, 1), gradient(2, 1).toPixel());
  EXPECT_FALSE(unknown->isLoaded());
  known->forget();
  unknown->forget();
}

// A resource's size is read when the bitmap is made, its pixels when they are first drawn, and then kept: an
// editor that is never shown holds no decoded picture. The file changed in between shows which bytes were read.
TEST(Bitmap, AResourceIsDecodedWhenFirstDrawnAndThenKept) {
  static std::vector<unsigned char> file;
  file = bmpFile(3, 2, gradient);
  // Copies into the existing buffer rather than assigning the vector, so a pointer the bitmap took
  // from file.data() stays valid. Equal dimensions give equal file sizes, so the copy fits.
  const auto overwrite = [](CColor (*colour)(int, int)) {
    const std::vector<unsigned char> other = bmpFile(3, 2, colour);
    std::copy(other.begin(), other.end(), file.begin());
  };
  setBitmapResourceLookup([](std::int32_t, const unsigned char** data, std::size_t* size) {
    *data = file.data();
    *size = file.size();
    return true;
  });
  CBitmap* bitmap = new CBitmap(128);
  setBitmapResourceLookup(nullptr);
  EXPECT_EQ(bitmap->getWidth(), 3);
  EXPECT_EQ(bitmap->getHeight(), 2);

  // Red on the canvas proves the pixels were read at the first draw, not at construction. With the
  // gradient put back afterwards, red in the second draw proves they were not read again.
  overwrite([](int, int) { return kRed; });
  Canvas canvas;
  bitmap->draw(&canvas.context, CRect(0, 0, 3, 2));
  overwrite(gradient);
  bitmap->draw(&canvas.context, CRect(5, 5, 8, 7));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(canvas.at(x, y), kRed);
      EXPECT_EQ(canvas.at(5 + x, 5 + y), kRed);
    }
  }
  bitmap->forget();
}

TEST(Bitmap, DrawsFromTheOffsetIntoTheDestinationOnly) {
  CBitmap* bitmap = makeBitmap(20, 20, gradient);
  Canvas canvas;
  bitmap->draw(&canvas.context, CRect(5, 6, 15, 16), CPoint(3, 10));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 6 && y < 16;
      // The rectangle's corner shows the bitmap's offset pixel: canvas (5, 6) is bitmap (3, 10),
      // and canvas (14, 15) is (12, 19), on the bitmap's last row.
      EXPECT_EQ(canvas.at(x, y), inside ? gradient(x - 5 + 3, y - 6 + 10) : kGrey) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.context.takeDrawnArea(), CRect(5, 6, 15, 16));
  bitmap->forget();
}

TEST(Bitmap, ClipsToTheBufferTheClipAndTheBitmapItself) {
  CBitmap* bitmap = makeBitmap(20, 20, gradient);
  Canvas canvas;
  // Hanging over the top left corner of the buffer.
  bitmap->draw(&canvas.context, CRect(-5, -5, 5, 5));
  // Cutting 5 pixels off the destination must also advance the source by 5, so canvas (0, 0) shows
  // bitmap (5, 5).
  EXPECT_EQ(canvas.at(0, 0), gradient(5, 5));
  EXPECT_EQ(canvas.at(4, 4), gradient(9, 9));
  EXPECT_EQ(canvas.at(5, 5), kGrey);
  // A destination larger than what is left of the bitmap past the offset.
  bitmap->draw(&canvas.context, CRect(10, 10, 30, 30), CPoint(15, 15));
  // Offset 15 leaves 5 of the 20 pixels, so only canvas 10 to 14 is painted and the rest of the
  // destination keeps its grey.
  EXPECT_EQ(canvas.at(14, 14), gradient(19, 19));
  EXPECT_EQ(canvas.at(15, 15), kGrey);
  EXPECT_EQ(canvas.at(10, 15), kGrey);
  // Inside a clip rectangle.
  Canvas clipped;
  clipped.context.setClipRect(CRect(2, 2, 4, 4));
  bitmap->draw(&clipped.context, CRect(0, 0, 20, 20));
  EXPECT_EQ(clipped.at(2, 2), gradient(2, 2));
  EXPECT_EQ(clipped.at(1, 2), kGrey);
  // Right and bottom edges are exclusive: a clip ending at 4 paints column 3 last.
  EXPECT_EQ(clipped.at(4, 3), kGrey);
  EXPECT_EQ(clipped.context.takeDrawnArea(), CRect(2, 2, 4, 4));
  bitmap->forget();
}

TEST(Bitmap, TransparentDrawingLeavesOutPureWhiteAndNothingElse) {
  CBitmap* dot = makeDot();
  Canvas opaque;
  Canvas keyed;
  dot->draw(&opaque.context, CRect(0, 0, 9, 9));
  dot->drawTransparent(&keyed.context, CRect(0, 0, 9, 9));
  // Shows that the corner really holds white, so the grey in the keyed copy comes from the key.
  // The near-white pixel, one step of red away, must survive, which rules out a tolerance.
  EXPECT_EQ(opaque.at(0, 0), kWhiteCColor);
  EXPECT_EQ(keyed.at(0, 0), kGrey);
  EXPECT_EQ(keyed.at(8, 8), kGrey);
  EXPECT_EQ(keyed.at(4, 4), kDotBlue);
  EXPECT_EQ(keyed.at(0, 4), kNearWhite);
  dot->forget();
}

TEST(Bitmap, IsFreedWhenItsLastUserLetsGo) {
  CBitmap* background = makeSolidBitmap(40, 40, kGrey);
  CBitmap* dot = makeDot();
  CBitmap* lamp = makeTwoFrameBitmap(10, 20);
  // The test keeps one reference of its own to each to watch the count; the creator's goes once the users hold
  // theirs, as the editor does.
  background->remember();
  dot->remember();
  lamp->remember();
  {
    CFrame frame(CRect(0, 0, 40, 40), nullptr);
    frame.setBackground(background);
    frame.addView(new CKnob(CRect(0, 0, 20, 20), nullptr, 1, background, dot, CPoint(0, 0)));
    frame.addView(new CKnob(CRect(20, 0, 40, 20), nullptr, 2, background, dot, CPoint(20, 0)));
    auto* display = new CParamDisplay(CRect(0, 20, 40, 30), background);
    frame.addView(display);
    frame.addView(new LedIndicator(CRect(0, 30, 10, 40), lamp));
    dot->forget();
    lamp->forget();
    background->forget();
    // The frame, two knobs, the display and the test make 5. The dot has two knobs and the test,
    // the lamp its indicator and the test.
    EXPECT_EQ(background->getNbReference(), 5);
    EXPECT_EQ(dot->getNbReference(), 3);
    EXPECT_EQ(lamp->getNbReference(), 2);
    // The count falls at once, so removing the view also destroys it and releases its background.
    frame.removeView(display);
    EXPECT_EQ(background->getNbReference(), 4);
  }
  // The frame's end has destroyed its remaining views, leaving the test's own references, which
  // the last three calls give up.
  EXPECT_EQ(background->getNbReference(), 1);
  EXPECT_EQ(dot->getNbReference(), 1);
  EXPECT_EQ(lamp->getNbReference(), 1);
  background->forget();
  dot->forget();
  lamp->forget();
}
