// Where the picture lies in windows and screens of any size, and which of its pixels a part of
// the window shows.

#include <gtest/gtest.h>

#include "platform/geometria.h"

namespace {

TEST(Presentacio, TheLargestWholeScaleThatFitsTheWindowAndTheScreenCentred) {
  struct cas {
    int ample, alt, ample_pantalla, alt_pantalla;
    geometria g;
  };
  const cas casos[] = {
      {801, 601, 1024, 768, {1, 0, 0}},
      {1700, 1300, 2600, 2000, {2, 49, 49}},
      {1603, 1300, 2600, 2000, {2, 0, 49}},
      {2500, 1900, 2600, 2000, {3, 48, 48}},
      {2500, 1900, 1024, 768, {1, 849, 649}},  // no larger than the screen holds whole
      {32767, 32767, 3840, 2160, {3, 15182, 15482}},
      {400, 300, 1024, 768, {1, -200, -150}},  // smaller than the picture: its middle shows
      {801, 601, 640, 480, {1, 0, 0}},         // a screen smaller than the picture
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.ample << "x" << c.alt);
    EXPECT_EQ(calcular_geometria(c.ample, c.alt, c.ample_pantalla, c.alt_pantalla), c.g);
  }
}

TEST(Presentacio, APictureRectangleCoversItsScaledPixelsCutToTheWindow) {
  const geometria g{2, 49, 49};
  EXPECT_EQ(en_finestra(g, rectangle{0, 0, 800, 600}, 1700, 1300),
            (rect_finestra{49, 49, 1602, 1202}));
  EXPECT_EQ(en_finestra(g, rectangle{10, 20, 10, 20}, 1700, 1300), (rect_finestra{69, 89, 2, 2}));
  EXPECT_EQ(en_finestra(geometria{1, -200, -150}, rectangle{0, 0, 800, 600}, 400, 300),
            (rect_finestra{0, 0, 400, 300}));
  EXPECT_EQ(en_finestra(geometria{1, -200, -150}, rectangle{0, 0, 100, 100}, 400, 300),
            rect_finestra{});
  EXPECT_EQ(en_finestra(g, rectangle{}, 1700, 1300), rect_finestra{});
}

TEST(Presentacio, AWindowRectangleNeedsThePicturePixelsItsBlocksMeet) {
  struct cas {
    geometria g;
    rect_finestra d;
    rectangle r;
  };
  const cas casos[] = {
      {{1, 0, 0}, {0, 0, 801, 601}, {0, 0, 800, 600}},
      {{1, 0, 0}, {10, 20, 1, 1}, {10, 20, 10, 20}},
      {{2, 49, 49}, {0, 0, 1700, 1300}, {0, 0, 800, 600}},  // the black border needs none
      {{2, 49, 49}, {0, 0, 49, 1300}, {}},
      {{2, 49, 49}, {69, 89, 2, 2}, {10, 20, 10, 20}},  // one block
      {{2, 49, 49}, {70, 90, 2, 2}, {10, 20, 11, 21}},  // astride four
      {{3, -1, -2}, {0, 0, 5, 4}, {0, 0, 1, 1}},        // from inside the first block
      {{1, -200, -150}, {0, 0, 400, 300}, {200, 150, 599, 449}},
      {{1, 0, 0}, {0, 0, 0, 10}, {}},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.d.x << "," << c.d.y << " " << c.d.ample << "x" << c.d.alt
                                      << " at scale " << c.g.escala);
    EXPECT_EQ(en_imatge(c.g, c.d), c.r);
  }
  // What a rectangle's change is shown in needs that rectangle again, and no more.
  const geometria g{2, 49, 49};
  const rectangle r{10, 20, 30, 40};
  EXPECT_EQ(en_imatge(g, en_finestra(g, r, 1700, 1300)), r);
}

}  // namespace
