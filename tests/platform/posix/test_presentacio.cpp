// How the Linux backends turn the picture's pixels into the window's, at any scale and offset.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/posix/presentacio.h"
#include "platform/raster.h"

namespace {

TEST(Presentacio, FillingScalesEachPixelToABlockAlsoFromInsideOne) {
  auto im = std::make_unique<imatge>();
  std::memset(im.get(), 0, sizeof(imatge));
  im->pixel[0][0] = 1;
  im->pixel[0][1] = 2;
  im->pixel[1][1] = 3;
  const std::uint32_t valors[16] = {100, 101, 102, 103};
  const geometria g{3, -1, -2};  // the window starts inside the first pixel's block
  const rect_finestra d{0, 0, 5, 4};
  std::uint32_t pixels[4][5] = {};
  omplir(*im, g, d, 0, 4, reinterpret_cast<unsigned char*>(pixels), sizeof pixels[0], 4, valors);
  const std::uint32_t esperat[4][5] = {{101, 101, 102, 102, 102},
                                       {100, 100, 103, 103, 103},
                                       {100, 100, 103, 103, 103},
                                       {100, 100, 103, 103, 103}};
  EXPECT_EQ(std::memcmp(pixels, esperat, sizeof pixels), 0);
}

TEST(Presentacio, AtScaleOneARectangleInsideThePictureTakesItsOwnPixels) {
  auto im = std::make_unique<imatge>();
  std::memset(im.get(), 0, sizeof(imatge));
  im->pixel[1][2] = 1;
  im->pixel[2][3] = 2;
  im->pixel[2][4] = 15;
  const std::uint32_t valors[16] = {500, 501, 502, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 515};
  const geometria g{1, 0, 0};
  const rect_finestra d{2, 1, 3, 2};  // picture pixels (2..4, 1..2), in 16-bit pixels
  std::uint16_t pixels[2][3] = {};
  omplir(*im, g, d, 0, 2, reinterpret_cast<unsigned char*>(pixels), sizeof pixels[0], 2, valors);
  const std::uint16_t esperat[2][3] = {{501, 500, 500}, {500, 502, 515}};
  EXPECT_EQ(std::memcmp(pixels, esperat, sizeof pixels), 0);
}

}  // namespace
