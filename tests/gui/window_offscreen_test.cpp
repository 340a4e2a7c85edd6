// The offscreen window shows only the areas the frame presents and writes what it shows as a PNG snapshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame.h"
#include "gui_fixtures.h"
#include "window_offscreen.h"

using namespace gui_test;

TEST(OffscreenWindow, ShowsOnlyThePresentedArea) {
  CFrame frame(CRect(0, 0, 8, 6), nullptr);
  OffscreenWindow window(frame);
  std::vector<CPixel> pixels(8 * 6, kRed.toPixel());
  window.present(pixels.data(), 8, 6, CRect(2, 1, 5, 3));
  EXPECT_EQ(window.getPixel(2, 1), kRed.toPixel());
  EXPECT_EQ(window.getPixel(4, 2), kRed.toPixel());
  EXPECT_EQ(window.getPixel(5, 2), kBlackCColor.toPixel());
  EXPECT_EQ(window.getPixel(2, 3), kBlackCColor.toPixel());
  // An area reaching past the window is cut to it.
  window.present(pixels.data(), 8, 6, CRect(6, 4, 100, 100));
  EXPECT_EQ(window.getPixel(7, 5), kRed.toPixel());
  EXPECT_EQ(window.takePresentedArea(), CRect(2, 1, 8, 6));
  EXPECT_TRUE(window.takePresentedArea().isEmpty());
}

TEST(OffscreenWindow, WritesItsPictureAsAPng) {
  CFrame frame(CRect(0, 0, 7, 3), nullptr);
  frame.idle();
  auto* window = dynamic_cast<OffscreenWindow*>(frame.getWindow());
  ASSERT_NE(window, nullptr);
  const std::string path = ::testing::TempDir() + "offscreen_window_test.png";
  ASSERT_TRUE(window->writePng(path));
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  ASSERT_GT(bytes.size(), 33u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
  EXPECT_EQ(bytes[19], 7);  // IHDR width and height, big-endian
  EXPECT_EQ(bytes[23], 3);
  EXPECT_EQ(bytes[24], 8);  // 8 bits per channel
  EXPECT_EQ(bytes[25], 2);  // RGB
  EXPECT_FALSE(window->writePng("/nonexistent-directory/x.png"));
}
