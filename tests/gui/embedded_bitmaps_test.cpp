// The six pictures the library carries load by number at their sizes, and their frames and dots fit the face they
// are drawn over.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr Picture kPictures[] = {{128, 320, 225}, {129, 9, 9}, {130, 6, 6}, {131, 10, 20}, {132, 62, 56}, {200, 260, 204}};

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

}  // namespace
