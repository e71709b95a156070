// The window's first size and place: the desktop's scale where the picture and the frame fit
// the work area, and the title bar on the screen however small it is.

#include <gtest/gtest.h>

#include "platform/win32/mida.h"

namespace {

// A frame of Windows 10 at 200 %: borders and a title bar, outside the picture.
constexpr int kMarcAmple = 32;
constexpr int kMarcAlt = 94;

TEST(MidaWin32, TheLargestWholeFactorAskedForThatFits) {
  struct cas {
    int ppp;
    int ample, alt;  // the work area
    int escala;
  };
  const cas casos[] = {
      {96, 3840, 2100, 1},   // 100 % asks for no more, however large the screen
      {144, 3840, 2100, 1},  // 150 %: no whole factor above 1
      {192, 3840, 2100, 2}, {240, 3840, 2100, 2},  // 250 %: 2, the whole part
      {288, 3840, 2100, 3}, {288, 2560, 1400, 2},  // 3 asked, 2 fits
      {192, 1634, 1296, 2},                        // exactly
      {192, 1633, 1296, 1},                        // a pixel short in width
      {192, 1634, 1295, 1},                        // a pixel short in height
      {192, 640, 480, 1},                          // smaller than the picture itself
      {0, 1920, 1080, 1},                          // no scale known
  };
  for (const cas& c : casos) {
    EXPECT_EQ(escala_inicial(c.ppp, kMarcAmple, kMarcAlt, rect_finestra{0, 0, c.ample, c.alt}),
              c.escala)
        << c.ppp << " dots an inch on " << c.ample << "x" << c.alt;
  }
}

TEST(MidaWin32, TheWindowLiesOnTheWorkAreaOrShowsItsTitleBar) {
  // A work area below a task bar at the top, on a second monitor to the left.
  const rect_finestra treball{-1920, 40, 1920, 1040};
  struct cas {
    rect_finestra proposta;
    int x, y;
  };
  const cas casos[] = {
      {{-1800, 100, 817, 640}, -1800, 100},   // on the work area already: where it is
      {{-500, 600, 817, 640}, -817, 440},     // past the right and bottom edges: moved in
      {{-2000, 0, 817, 640}, -1920, 40},      // past the left and top edges
      {{-1800, 100, 2000, 640}, -1920, 100},  // wider than the work area: at its left edge
      {{-1800, 100, 817, 1200}, -1800, 40},   // taller: at its top, the title bar shown
      {{-1000, 600, 2000, 1200}, -1920, 40},
  };
  for (const cas& c : casos) {
    const rect_finestra r = dins_treball(c.proposta, treball);
    EXPECT_EQ(r, (rect_finestra{c.x, c.y, c.proposta.ample, c.proposta.alt}))
        << c.proposta.x << "," << c.proposta.y << " " << c.proposta.ample << "x" << c.proposta.alt;
  }
}

}  // namespace
