// The six pictures the library carries load by number at their sizes, their frames and dots fit the face they are
// drawn over, and the face paints a cap under every knob, a plain light window under every value and the title band
// where the editor puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bitmap.h"
#include "bitmap_resources.h"
#include "color.h"
#include "embedded_bitmaps.h"

namespace {

struct Picture {
  std::int32_t id;
  std::int32_t width;
  std::int32_t height;
};

struct KnobPlace {
  int left, top, right, bottom;            // the knob
  int displayLeft, displayTop, displayRight, displayBottom;
  double dotReach;                         // how far from the centre the dot's outer edge travels
};

constexpr KnobPlace kKnobs[] = {
    {50, 71, 95, 116, 48, 120, 98, 134, 15.5 + 4.5},   {224, 71, 269, 116, 222, 120, 272, 134, 15.5 + 4.5},
    {149, 86, 171, 108, 135, 112, 185, 126, 6 + 3},    {108, 123, 130, 145, 95, 148, 145, 162, 6 + 3},
    {189, 123, 211, 145, 176, 148, 226, 162, 6 + 3},   {64, 164, 86, 186, 51, 189, 101, 203, 6 + 3},
    {233, 164, 255, 186, 219, 189, 269, 203, 6 + 3},
};

bool isCapBlue(const CColor& c) { return c.blue > 150 && c.blue > c.red + 25; }
bool isOrange(const CColor& c) { return c.red > 150 && c.red > c.blue + 80; }

constexpr Picture kPictures[] = {{128, 320, 225}, {129, 9, 9},   {130, 6, 6},
                                 {131, 10, 20},   {132, 62, 56}, {200, 260, 204}};

class EmbeddedBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = getBitmapResourceLookup();
    setBitmapResourceLookup(lookupEmbeddedBitmap);
    background = new CBitmap(128);
  }
  void TearDown() override {
    background->forget();
    setBitmapResourceLookup(previous);
  }

  // The largest difference of one colour channel between `frame` at (fx, fy) and the face at (x, y), over a
  // `width` x `height` piece.
  int largestDifference(const CBitmap& frame, int fx, int fy, int x, int y, int width, int height) const {
    int largest = 0;
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const CColor a = CColor::fromPixel(frame.getPixel(fx + column, fy + row));
        const CColor b = CColor::fromPixel(background->getPixel(x + column, y + row));
        for (int d : {a.red - b.red, a.green - b.green, a.blue - b.blue}) largest = std::max(largest, std::abs(d));
      }
    return largest;
  }

  CColor face(double x, double y) const {
    return CColor::fromPixel(background->getPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))));
  }

  BitmapResourceLookup previous = nullptr;
  CBitmap* background = nullptr;
};

TEST_F(EmbeddedBitmaps, EveryNumberLoadsAtItsSize) {
  for (const Picture& picture : kPictures) {
    CBitmap* bitmap = new CBitmap(picture.id);
    EXPECT_EQ(bitmap->getWidth(), picture.width) << picture.id;
    EXPECT_EQ(bitmap->getHeight(), picture.height) << picture.id;
    bitmap->forget();
  }
}

TEST_F(EmbeddedBitmaps, UnknownNumbersGiveNoPicture) {
  for (std::int32_t id : {0, 127, 133, 199, 201, -128}) {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    EXPECT_FALSE(lookupEmbeddedBitmap(id, &data, &size)) << id;
    CBitmap* bitmap = new CBitmap(id);
    EXPECT_FALSE(bitmap->isLoaded()) << id;
    bitmap->forget();
  }
}

TEST_F(EmbeddedBitmaps, ReleasedKeyIsTheFaceAndPressedKeyIsNot) {
  CBitmap* key = new CBitmap(132);
  ASSERT_TRUE(key->isLoaded());
  EXPECT_EQ(largestDifference(*key, 0, 0, 131, 162, 62, 28), 0);
  EXPECT_GT(largestDifference(*key, 0, 28, 131, 162, 62, 28), 40);
  key->forget();
}

TEST_F(EmbeddedBitmaps, UnlitLampIsNearlyTheFaceAndLitLampIsRed) {
  CBitmap* led = new CBitmap(131);
  ASSERT_TRUE(led->isLoaded());
  EXPECT_LE(largestDifference(*led, 0, 0, 155, 135, 10, 10), 8);
  const CColor lit = CColor::fromPixel(led->getPixel(5, 15));
  EXPECT_GT(lit.red, 200);
  EXPECT_LT(lit.green, 120);
  led->forget();
}

TEST_F(EmbeddedBitmaps, DotsAreDarkDiscsOnPureWhiteWithNoWhiteHalo) {
  for (std::int32_t id : {129, 130}) {
    CBitmap* dot = new CBitmap(id);
    ASSERT_TRUE(dot->isLoaded()) << id;
    const int last = dot->getWidth() - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last}, std::pair{last, last}})
      EXPECT_EQ(dot->getPixel(x, y), kTransparentCColor.toPixel()) << id << " corner " << x << "," << y;
    const CColor centre = CColor::fromPixel(dot->getPixel(dot->getWidth() / 2, dot->getHeight() / 2));
    EXPECT_LT(centre.red + centre.green, 200) << id;
    EXPECT_GT(centre.blue, centre.red) << id;
    // Every pixel the kit keeps must sit well on a light-blue cap: no near-white fringe left by antialiasing.
    for (int y = 0; y <= last; ++y)
      for (int x = 0; x <= last; ++x) {
        const CColor c = CColor::fromPixel(dot->getPixel(x, y));
        if (dot->getPixel(x, y) == kTransparentCColor.toPixel()) continue;
        EXPECT_LT(c.red, 235) << id << " at " << x << "," << y;
      }
    dot->forget();
  }
}

TEST_F(EmbeddedBitmaps, EveryKnobTurnsOnACapCentredInItsRectangle) {
  constexpr double kPi = 3.14159265358979323846;
  for (const KnobPlace& knob : kKnobs) {
    const double cx = (knob.left + knob.right) / 2.0;
    const double cy = (knob.top + knob.bottom) / 2.0;
    // All round the dot's travel, out to its edge, lies cap: the dot never leaves its cap.
    for (int step = 0; step < 16; ++step) {
      const double angle = step * kPi / 8;
      for (double reach : {0.0, knob.dotReach / 2, knob.dotReach}) {
        const CColor c = face(cx + reach * std::cos(angle), cy + reach * std::sin(angle));
        EXPECT_TRUE(isCapBlue(c)) << "knob at " << knob.left << "," << knob.top << " reach " << reach << " angle "
                                  << step;
      }
    }
  }
}

TEST_F(EmbeddedBitmaps, EveryValueSitsOnAPlainLightWindow) {
  for (const KnobPlace& knob : kKnobs) {
    const int cx = (knob.displayLeft + knob.displayRight) / 2;
    const int cy = (knob.displayTop + knob.displayBottom) / 2;
    // Where the black text goes (the widest is about 40 pixels, centred) the window is light and even.
    const CColor middle = face(cx, cy);
    for (int y = cy - 3; y <= cy + 3; ++y)
      for (int x = cx - 15; x <= cx + 15; ++x) {
        const CColor c = face(x, y);
        EXPECT_GT(std::min({c.red, c.green, c.blue}), 190)
            << "display at " << knob.displayLeft << " pixel " << x << "," << y;
        EXPECT_LE(std::abs(c.red - middle.red) + std::abs(c.green - middle.green) + std::abs(c.blue - middle.blue), 12)
            << "display at " << knob.displayLeft << " pixel " << x << "," << y;
      }
  }
}

TEST_F(EmbeddedBitmaps, TitleBandRunsFromRow31To47OnTheOrangeBox) {
  for (int x : {32, 60, 287}) {
    EXPECT_TRUE(isOrange(face(x, 29))) << x;
    for (int y = 32; y <= 45; y += 13) EXPECT_TRUE(isCapBlue(face(x, y))) << x << "," << y;
    EXPECT_TRUE(isOrange(face(x, 49))) << x;
  }
}

}  // namespace
