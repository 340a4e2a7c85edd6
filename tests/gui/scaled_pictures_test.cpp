// The larger sets are the same artwork painted at 150 % and 200 %: each picture at its size scaled, each the
// picture at 100 % when seen at that size, but drawn at its own size, not blown up: no stretch of the face at
// 200 % is a pixel-doubled copy, along its texts, edges and textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bitmap.h"
#include "bitmap_list.h"
#include "bitmap_resources.h"
#include "color.h"
#include "embedded_bitmaps.h"
#include "face_layout.h"

namespace {

struct Picture {
  int id;
  int width;
  int height;
};

constexpr Picture kPictures[] = {{128, 320, 225}, {129, 9, 9},   {130, 6, 6},
                                 {131, 10, 20},   {132, 62, 56}, {200, 260, 204}};

class ScaledPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = getBitmapResourceLookup();
    setBitmapResourceLookup(lookupEmbeddedBitmap);
  }
  void TearDown() override { setBitmapResourceLookup(previous); }
  BitmapResourceLookup previous = nullptr;
};

// Holds a picture for the length of a test.
struct Held {
  explicit Held(int id) : bitmap(new CBitmap(id)) {}
  ~Held() { bitmap->forget(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  CBitmap* bitmap;
};

// How far, per channel on average, `large` seen at the size of `small` (each pixel of `small` against the mean of
// the pixels of `large` whose centres fall in it) is from `small`, over `area` of `small`.
double meanDistance(const CBitmap& small, const CBitmap& large, int percent, const FaceArea& area) {
  const double scale = percent / 100.0;
  double total = 0.0;
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      double sum[3] = {};
      int n = 0;
      for (int ly = static_cast<int>(std::ceil(y * scale - 0.5)); (ly + 0.5) < (y + 1) * scale; ++ly)
        for (int lx = static_cast<int>(std::ceil(x * scale - 0.5)); (lx + 0.5) < (x + 1) * scale; ++lx) {
          if (lx >= large.getWidth() || ly >= large.getHeight()) continue;
          const CColor c = CColor::fromPixel(large.getPixel(lx, ly));
          sum[0] += c.red;
          sum[1] += c.green;
          sum[2] += c.blue;
          ++n;
        }
      if (n == 0) continue;
      const CColor s = CColor::fromPixel(small.getPixel(x, y));
      total += std::abs(sum[0] / n - s.red) + std::abs(sum[1] / n - s.green) + std::abs(sum[2] / n - s.blue);
      count += 3;
    }
  return count ? total / count : 0.0;
}

// Of the 2 x 2 blocks of `large` over `area` of the face at 100 %, the share whose four pixels are not all alike;
// a pixel-doubled picture has none, and even a flat paper window has its rim.
double unevenBlocks(const CBitmap& large, const FaceArea& area) {
  int uneven = 0;
  int blocks = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const CPixel p = large.getPixel(2 * x, 2 * y);
      ++blocks;
      if (large.getPixel(2 * x + 1, 2 * y) != p || large.getPixel(2 * x, 2 * y + 1) != p ||
          large.getPixel(2 * x + 1, 2 * y + 1) != p)
        ++uneven;
    }
  return static_cast<double>(uneven) / blocks;
}

}  // namespace

TEST_F(ScaledPictures, EveryPictureOfEachSetLoadsAtItsScaledSize) {
  for (int percent : {150, 200}) {
    for (const Picture& picture : kPictures) {
      Held held(scaledBitmapId(picture.id, percent));
      // The two-frame pictures stack two frames of the scaled area, which may round apart from the whole.
      int height = scaledLength(picture.height, percent);
      if (picture.id == 131) height = 2 * scaledArea(kBypassLamp, percent).height();
      if (picture.id == 132) height = 2 * scaledArea(kBypassKey, percent).height();
      EXPECT_EQ(held.bitmap->getWidth(), scaledLength(picture.width, percent)) << picture.id << " at " << percent;
      EXPECT_EQ(held.bitmap->getHeight(), height) << picture.id << " at " << percent;
    }
  }
}

TEST_F(ScaledPictures, EachLargerFaceAndPlateIsThePictureAtOneSeenAtItsSize) {
  for (int percent : {150, 200}) {
    for (const auto& [id, width, height] : {Picture{128, 320, 225}, Picture{200, 260, 204}}) {
      Held small(id);
      Held large(scaledBitmapId(id, percent));
      // The grain is drawn anew at each size, so the pictures agree on average, not pixel for pixel.
      EXPECT_LT(meanDistance(*small.bitmap, *large.bitmap, percent, FaceArea{0, 0, width, height}), 9.0)
          << id << " at " << percent;
    }
  }
}

TEST_F(ScaledPictures, NoStretchOfTheFaceAtTwoIsAPixelDoubledCopy) {
  Held large(scaledBitmapId(128, 200));
  // The title's letters, each label, cap, display window and the tagline, the key and the box's edges.
  std::vector<FaceArea> areas = {{96, 33, 224, 46}, {130, 192, 190, 205}, kBypassKey, kBypassLamp,
                                 {30, 60, 40, 200}, {280, 60, 290, 200}};
  for (const KnobPlace& place : kKnobPlaces) {
    areas.push_back(place.knob);
    areas.push_back(place.display);
    areas.push_back({place.knob.left - 8, place.knob.top - 14, place.knob.right + 8, place.knob.top - 3});
  }
  for (const FaceArea& area : areas)
    EXPECT_GT(unevenBlocks(*large.bitmap, area), 0.2)
        << "(" << area.left << ", " << area.top << ", " << area.right << ", " << area.bottom << ")";
  // And so the about plate's engraving.
  Held plate(scaledBitmapId(200, 200));
  EXPECT_GT(unevenBlocks(*plate.bitmap, FaceArea{40, 50, 220, 165}), 0.2);
}
