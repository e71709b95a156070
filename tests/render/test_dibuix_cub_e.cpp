// Drawing the displaced faces: six closed outlines, no face test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "render/dibuix_cub.h"
#include "support/comparacions.h"
#include "support/consola_capturada.h"
#include "support/escena_prova.h"

namespace {

// The cube's corners as seen from the start view, by vertex number (index 0 unused).
constexpr p2d kPantalla[9] = {{0, 0},     {400, 400}, {559, 400}, {559, 567}, {400, 567},
                              {400, 390}, {543, 390}, {543, 540}, {400, 540}};

// Six faces to draw: the cube's own, each listed from outside counter-clockwise. Any faces
// would do; the drawing shows whatever cares2 holds.
constexpr int kCares[6][4] = {{4, 3, 2, 1}, {6, 7, 8, 5}, {2, 6, 5, 1},
                              {4, 8, 7, 3}, {5, 8, 4, 1}, {7, 6, 2, 3}};

class DibuixCubE : public ::testing::Test {
 protected:
  void SetUp() override {
    s = escena_amb_finestra();
    for (int f = 1; f <= 6; ++f) {
      const int* v = kCares[f - 1];
      s.c.cares2[f] = {s.c.punts_cub[v[0]], s.c.punts_cub[v[1]], s.c.punts_cub[v[2]],
                       s.c.punts_cub[v[3]]};
    }
  }
  escena s{};
  consola_capturada consola;
};

crida_linia segment(int a, int b, color_type color) {
  return {kPantalla[a].x2d, kPantalla[a].y2d, kPantalla[b].x2d, kPantalla[b].y2d, color};
}

TEST_F(DibuixCubE, TwentyFourSegmentsFaceByFaceAroundEachFace) {
  dibuixar_cub_e(s, YELLOW);
  // Each face p1-p2, p2-p3, p3-p4, p4-p1, whichever way it is turned: faces 2, 4, 5 and 6
  // are hidden from the start view and are drawn all the same.
  const std::vector<crida_linia> esperat = {
      segment(4, 3, YELLOW), segment(3, 2, YELLOW), segment(2, 1, YELLOW), segment(1, 4, YELLOW),
      segment(6, 7, YELLOW), segment(7, 8, YELLOW), segment(8, 5, YELLOW), segment(5, 6, YELLOW),
      segment(2, 6, YELLOW), segment(6, 5, YELLOW), segment(5, 1, YELLOW), segment(1, 2, YELLOW),
      segment(4, 8, YELLOW), segment(8, 7, YELLOW), segment(7, 3, YELLOW), segment(3, 4, YELLOW),
      segment(5, 8, YELLOW), segment(8, 4, YELLOW), segment(4, 1, YELLOW), segment(1, 5, YELLOW),
      segment(7, 6, YELLOW), segment(6, 2, YELLOW), segment(2, 3, YELLOW), segment(3, 7, YELLOW),
  };
  EXPECT_EQ(fake_crides(), esperat);
  // Every segment goes through the clipper, which traces each one.
  EXPECT_EQ(comptar(consola.text(), "CHIVATO\n"), 24U);
}

int pixels_de_color(const imatge& im, std::uint8_t color) {
  int n = 0;
  for (int y = 0; y < kAltPixels; ++y)
    for (int x = 0; x < kAmplePixels; ++x) n += im.pixel[y][x] == color ? 1 : 0;
  return n;
}

TEST_F(DibuixCubE, BlackRepeatsTheYellowCallsAndLeavesNoPixel) {
  dibuixar_cub_e(s, YELLOW);
  const int grocs = pixels_de_color(fake_imatge(), YELLOW);
  EXPECT_GT(grocs, 0);
  EXPECT_EQ(grocs + pixels_de_color(fake_imatge(), BLACK), kAltPixels * kAmplePixels);
  std::vector<crida_linia> groc = fake_crides();
  fake_oblidar_crides();
  dibuixar_cub_e(s, BLACK);
  for (crida_linia& c : groc) c.color = BLACK;
  EXPECT_EQ(fake_crides(), groc);
  EXPECT_EQ(pixels_de_color(fake_imatge(), BLACK), kAltPixels * kAmplePixels);
}

TEST_F(DibuixCubE, CubeFacesFallOnTheEdgesEachEdgeTwice) {
  dibuixar_cub_e(s, YELLOW);
  // Every edge of the cube, hidden ones included, is drawn twice, once for each of its faces,
  // and nothing else is drawn.
  int total = 0;
  for (int j = 1; j <= 12; ++j) {
    const aresta& ar = s.c.aresta[j];
    const crida_linia anada = segment(ar.pinici, ar.pfi, YELLOW);
    const crida_linia tornada = segment(ar.pfi, ar.pinici, YELLOW);
    int n = 0;
    for (const crida_linia& c : fake_crides()) n += (c == anada || c == tornada) ? 1 : 0;
    EXPECT_EQ(n, 2) << "edge " << ar.pinici << "-" << ar.pfi;
    total += n;
  }
  EXPECT_EQ(total, 24);
}

TEST_F(DibuixCubE, DrawsThePointsOfCares2NotTheCube) {
  // Every face moved to the top face lifted to z = 2; the cube's vertices stay where they are.
  const cara_cub2 dalt = {{1, 1, 2}, {0, 1, 2}, {0, 0, 2}, {1, 0, 2}};
  for (int f = 1; f <= 6; ++f) s.c.cares2[f] = dalt;
  dibuixar_cub_e(s, YELLOW);
  const std::vector<crida_linia> una_cara = {{559, 233, 543, 240, YELLOW},
                                             {543, 240, 400, 240, YELLOW},
                                             {400, 240, 400, 233, YELLOW},
                                             {400, 233, 559, 233, YELLOW}};
  std::vector<crida_linia> esperat;
  for (int f = 1; f <= 6; ++f) esperat.insert(esperat.end(), una_cara.begin(), una_cara.end());
  EXPECT_EQ(fake_crides(), esperat);
}

}  // namespace
