// On Windows CBitmap(id) reads the library's own RT_BITMAP resources through the module handle, and each holds
// exactly the picture of its file in resources/; a number the library does not carry gives an empty bitmap.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap.h"
#include "module_instance.h"

namespace {

struct Resource {
  std::int32_t id;
  const char* file;
  std::int32_t width;
  std::int32_t height;
};

// The sizes are stated here on their own, so a file and a resource that changed size together
// would still fail.
const Resource kResources[] = {
    {128, "background.bmp", 320, 225}, {129, "large_dot.bmp", 9, 9}, {130, "small_dot.bmp", 6, 6},
    {131, "led.bmp", 10, 20},          {132, "bypass.bmp", 62, 56},  {200, "about.bmp", 260, 204},
};

// A file that cannot be opened yields an empty vector, not an error, so callers have to test for
// that.
std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the library around each test and publishes its handle in hInstance, which CBitmap(id)
// reads; clearing it after FreeLibrary keeps a stale handle from outliving the library.
class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    hInstance = LoadLibraryA(RESONANCE_PLUGIN_PATH);
    ASSERT_NE(hInstance, nullptr);
  }
  void TearDown() override {
    FreeLibrary(hInstance);
    hInstance = nullptr;
  }
};

}  // namespace

TEST_F(LoadedLibrary, EachResourceIsThePictureOfItsFile) {
  for (const Resource& resource : kResources) {
    SCOPED_TRACE(resource.file);
    const std::vector<unsigned char> file = readFile(std::string(RESONANCE_RESOURCES_DIR "/") + resource.file);
    ASSERT_FALSE(file.empty());
    CBitmap* fromFile = new CBitmap(file.data(), file.size());
    CBitmap* fromLibrary = new CBitmap(resource.id);
    EXPECT_EQ(fromLibrary->getWidth(), resource.width);
    EXPECT_EQ(fromLibrary->getHeight(), resource.height);
    // Fatal, unlike the checks against the table: the loops below use the file's size for both
    // bitmaps and need them to match.
    ASSERT_EQ(fromLibrary->getWidth(), fromFile->getWidth());
    ASSERT_EQ(fromLibrary->getHeight(), fromFile->getHeight());
    for (std::int32_t y = 0; y < fromFile->getHeight(); ++y)
      for (std::int32_t x = 0; x < fromFile->getWidth(); ++x)
        ASSERT_EQ(fromLibrary->getPixel(x, y), fromFile->getPixel(x, y)) << "at (" << x << ", " << y << ")";
    fromFile->forget();
    fromLibrary->forget();
  }
}

TEST_F(LoadedLibrary, ANumberWithNoResourceGivesAnEmptyBitmap) {
  // Three numbers sit right beside used ones: 127 before 128, 133 after 132 and 201 after 200; 0
  // and -1 lie far from them.
  for (std::int32_t id : {0, 127, 133, 201, -1}) {
    CBitmap* missing = new CBitmap(id);
    EXPECT_FALSE(missing->isLoaded()) << id;
    EXPECT_EQ(missing->getWidth(), 0);
    missing->forget();
  }
}
