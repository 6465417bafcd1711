// The logo bitmap written by publish/ read back the way the program reads
// it (paint::LoadLogo, Qt's bitmap reader): rows whose bytes need padding,
// pixels in their places and colours, and sizes the writer refuses.
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "paint/document_paint.h"
#include "publish/logo_bitmap.h"
#include "support/fixture.h"

namespace quendrik::testing {
namespace {

using publish::BitmapBytes;
using publish::Rgb;

// A picture of `width` x `height` pixels, each different from its
// neighbours, so that a row or column out of place shows.
std::vector<Rgb> Pattern(int width, int height) {
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back({static_cast<uint8_t>(40 * x + 1), static_cast<uint8_t>(50 * y + 2),
                        static_cast<uint8_t>(x == y ? 255 : 7 * (x + y))});
    }
  }
  return pixels;
}

TEST(LogoBitmapTest, ReadByTheProgramPixelForPixel) {
  // Widths of 1 to 4 pixels give rows of 3, 6, 9 and 12 bytes: padded
  // with 1, 2, 3 and no bytes.
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 4}, {60, 60}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::vector<Rgb> pixels = Pattern(width, height);
    const std::string bytes = BitmapBytes(width, height, pixels);
    const size_t row_bytes = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), 54 + row_bytes * static_cast<size_t>(height));

    TempFolder folder;
    folder.Write("logo60a.bmp", bytes);
    const QImage logo = paint::LoadLogo(folder.path());
    ASSERT_FALSE(logo.isNull());
    ASSERT_EQ(logo.width(), width);
    ASSERT_EQ(logo.height(), height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb& want = pixels[static_cast<size_t>(y * width + x)];
        const QRgb got = logo.pixel(x, y);
        EXPECT_EQ(qRed(got), want.red) << x << "," << y;
        EXPECT_EQ(qGreen(got), want.green) << x << "," << y;
        EXPECT_EQ(qBlue(got), want.blue) << x << "," << y;
      }
    }
  }
}

TEST(LogoBitmapTest, NoBytesForAPictureThatDoesNotMatchItsSize) {
  EXPECT_EQ(BitmapBytes(0, 1, {}), "");
  EXPECT_EQ(BitmapBytes(1, -1, {}), "");
  EXPECT_EQ(BitmapBytes(2, 2, Pattern(2, 1)), "");
  EXPECT_EQ(BitmapBytes(2, 2, Pattern(3, 2)), "");
  EXPECT_EQ(BitmapBytes(1 << 16, 1 << 15, {}), "");  // 6 GB of pixels
}

}  // namespace
}  // namespace quendrik::testing
