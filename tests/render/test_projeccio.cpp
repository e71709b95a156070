// The perspective projection: the start view, special points and the integer conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/constants.h"
#include "render/projeccio.h"
#include "support/escena_prova.h"

namespace {

p2d des_de(escena& s, preal vista, float angle, preal p) {
  s.puntvisio = vista;
  return pantallareal(s, p, angle, kXmax, kYmax);
}

TEST(Pantallareal, TheCubeFromTheStartView) {
  escena s = escena_inicial();
  const p2d esperat[8] = {{400, 400}, {559, 400}, {559, 567}, {400, 567},
                          {400, 390}, {543, 390}, {543, 540}, {400, 540}};
  for (int i = 1; i <= 8; ++i) {
    const p2d q = pantallareal(s, s.c.punts_cub[i], s.angle, kXmax, kYmax);
    EXPECT_EQ(q.x2d, esperat[i - 1].x2d) << "vertex " << i;
    EXPECT_EQ(q.y2d, esperat[i - 1].y2d) << "vertex " << i;
  }
}

TEST(Pantallareal, SpecialPoints) {
  struct cas {
    const char* nom;
    preal vista;
    float angle;
    preal p;
    p2d esperat;
  };
  const float pi = 3.1415927F;
  const cas casos[] = {
      {"the view point itself", {10, 0, 1.6F}, pi, {10, 0, 1.6F}, {400, 300}},
      {"behind and right, not mirrored", {0, 0, 0}, 0, {-1, -0.01F, 0}, {543, 300}},
      {"ahead and right", {0, 0, 0}, 0, {1, -0.01F, 0}, {414, 300}},
      {"upper right corner", {0, 0, 0}, 0, {0.5F, -0.14F, 0.1F}, {800, 0}},
      {"lower left corner", {0, 0, 0}, 0, {0.5F, 0.14F, -0.1F}, {0, 600}},
  };
  for (const cas& c : casos) {
    escena s = escena_inicial();
    const p2d q = des_de(s, c.vista, c.angle, c.p);
    EXPECT_EQ(q.x2d, c.esperat.x2d) << c.nom;
    EXPECT_EQ(q.y2d, c.esperat.y2d) << c.nom;
  }
}

TEST(CalcularLanda, OnlyDivisorsBelowTheThresholdAreReplaced) {
  escena s = escena_inicial();
  s.puntvisio = {0, 0, 0};
  const preal n = {1, 0, 0};
  // divisor exactly 0.0001F: kept, so landa = 0.5 / 0.0001.
  EXPECT_EQ(calcular_landa(s, {0.0001F, 0, 0}, n, 0.5F), 0.5F / 0.0001F);
  // The next float down is replaced by 0.1, as are zero and every negative divisor.
  const float menys = std::nextafter(0.0001F, 0.0F);
  for (float x : {menys, 0.0F, -0.0F, -3.0F}) {
    EXPECT_EQ(calcular_landa(s, {x, 7, 7}, n, 0.5F), 0.5F / 0.1F) << x;
  }
}

TEST(APixel, RoundsHalvesAwayFromZeroAndNeverLeavesTheRange) {
  struct cas {
    float v;
    std::int32_t esperat;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const cas casos[] = {
      {2.5F, 3},
      {-2.5F, -3},
      {2.4999998F, 2},
      {-0.5F, -1},
      {0.49999997F, 0},
      {558.5F, 559},
      {2147483520.0F, 2147483520},  // the largest float below 2^31
      {2147483648.0F, 2147483647},
      {1e30F, 2147483647},
      {inf, 2147483647},
      {-2147483648.0F, -2147483647 - 1},
      {-1e30F, -2147483647 - 1},
      {-inf, -2147483647 - 1},
  };
  for (const cas& c : casos) EXPECT_EQ(a_pixel(c.v), c.esperat) << c.v;
  // A NaN lands far outside the window.
  const std::int32_t nan = a_pixel(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(nan < -1000000 || nan > 1000000);
}

TEST(Pantallareal, AFarSidePointKeepsItsSide) {
  // Nearly beside the viewer, barely ahead: the pixel runs past the 32-bit range and saturates
  // on the side where the point is seen.
  escena s = escena_inicial();
  s.puntvisio = {0, 0, 0};
  const p2d dreta = pantallareal(s, {0.0001F, -1e30F, 0}, 0, 800, 600);
  const p2d esquerra = pantallareal(s, {0.0001F, 1e30F, 0}, 0, 800, 600);
  EXPECT_EQ(dreta.x2d, 2147483647);
  EXPECT_EQ(esquerra.x2d, -2147483647 - 1);
}

}  // namespace
