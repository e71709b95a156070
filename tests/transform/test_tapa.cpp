// Opening the lid: how its corners turn, where it is projected and what it draws.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/colors.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"
#include "render/dibuix_cub.h"
#include "support/comparacions.h"
#include "support/consola_capturada.h"
#include "support/escena_prova.h"
#include "transform/tapa.h"

namespace {

bool iguals(preal a, preal b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool iguals(p2d a, p2d b) {
  return a.x2d == b.x2d && a.y2d == b.y2d;
}

// The start state with the window open and nothing drawn yet.
class Tapa : public ::testing::Test {
 protected:
  void SetUp() override { s = escena_amb_finestra(); }
  // As the command does it: the corners turned, then projected and drawn.
  void obrir(float angle) {
    obrir_tapa(s, {0.0F, 1.0F, 0.0F}, s.c.punts_cub[5], angle);
    dibuixar_tapa_nova(s);
  }

  escena s{};
  consola_capturada con;
};

TEST_F(Tapa, AngleZeroOnlyProjectsAndDrawsTheLid) {
  const escena abans = s;
  obrir(0.0F);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(iguals(s.c.punts_tapa[i], abans.c.punts_tapa[i]));

  // The lid's corners from the start view, as the cube's corners 1, 2, 5 and 6 are seen, kept
  // for the erasing.
  const p2d esperat[4] = {{400, 400}, {559, 400}, {400, 390}, {543, 390}};
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(iguals(s.puntspant2[i], esperat[i - 1])) << i;
  // Free edge, then the two sides; no hinge segment. All inside the window, so drawn whole.
  const std::vector<crida_linia> crides = {
      {400, 400, 559, 400, WHITE}, {400, 400, 400, 390, WHITE}, {559, 400, 543, 390, WHITE}};
  EXPECT_EQ(fake_crides(), crides);
  // Nothing of its own on the console: only the clipper's three traces.
  const std::string text = con.text();
  EXPECT_EQ(comptar(text, "CHIVATO"), 3U);
  EXPECT_EQ(text.find("matriu"), std::string::npos);
}

TEST_F(Tapa, ANegativeAngleLiftsTheFreeEdge) {
  obrir(-0.01F);
  const float c = std::cos(0.01F), sn = std::sin(0.01F);
  EXPECT_TRUE(a_prop(s.c.punts_tapa[1], {c, 0, 1 + sn}, 1e-6F));
  EXPECT_TRUE(a_prop(s.c.punts_tapa[2], {c, 1, 1 + sn}, 1e-6F));
  EXPECT_TRUE(iguals(s.c.punts_tapa[3], s.c.punts_cub[5]));
  EXPECT_TRUE(iguals(s.c.punts_tapa[4], s.c.punts_cub[6]));
  // The cube itself does not move.
  EXPECT_TRUE(iguals(s.c.punts_cub[1], {1, 0, 1}));
}

TEST_F(Tapa, TheOpeningAddsUpWithNoStop) {
  struct cas {
    int passos;
    float angle;  // radians opened after that many presses
  };
  // 157 steps stand the lid nearly upright; 300 carry it well past upright.
  const cas casos[] = {{157, 1.57F}, {300, 3.0F}};
  int fets = 0;
  for (const cas& c : casos) {
    SCOPED_TRACE(c.passos);
    for (; fets < c.passos; ++fets) obrir(-0.01F);
    const float x = std::cos(c.angle), z = 1 + std::sin(c.angle);
    EXPECT_TRUE(a_prop(s.c.punts_tapa[1], {x, 0, z}, 2e-4F));
    EXPECT_TRUE(a_prop(s.c.punts_tapa[2], {x, 1, z}, 2e-4F));
    EXPECT_NEAR(distancia(s.c.punts_tapa[1], s.c.punts_tapa[3]), 1.0F, 1e-5F);
    EXPECT_NEAR(distancia(s.c.punts_tapa[2], s.c.punts_tapa[4]), 1.0F, 1e-5F);
  }
}

TEST_F(Tapa, TheHingeCornersAreResetFromTheCube) {
  s.c.punts_tapa[3] = {7, 7, 7};
  s.c.punts_tapa[4] = {-7, 7, 7};
  s.c.punts_cub[6] = {0.0F, 1.0F, 1.0F};
  obrir(0.0F);
  EXPECT_TRUE(iguals(s.c.punts_tapa[3], s.c.punts_cub[5]));
  EXPECT_TRUE(iguals(s.c.punts_tapa[4], s.c.punts_cub[6]));
  EXPECT_TRUE(iguals(s.puntspant2[3], {400, 390}));
  EXPECT_TRUE(iguals(s.puntspant2[4], {543, 390}));
}

TEST_F(Tapa, TheStoredPointsAreTheOnesDrawn) {
  // After any opening and from any view, puntspant2 is what was handed to the clipper.
  s.puntvisio = {6.0F, -3.0F, 1.6F};
  s.angle = 2.7F;
  for (float angle : {-0.3F, 0.8F, 0.0F}) {
    SCOPED_TRACE(angle);
    fake_oblidar_crides();
    obrir(angle);
    for (int i = 1; i <= 4; ++i) {
      // The whole lid lies inside the window from here, so the clipper draws it unchanged.
      ASSERT_TRUE(s.puntspant2[i].x2d >= 0 && s.puntspant2[i].x2d <= 800);
      ASSERT_TRUE(s.puntspant2[i].y2d >= 0 && s.puntspant2[i].y2d <= 600);
    }
    ASSERT_EQ(fake_crides().size(), 3U);
    const auto& c = fake_crides();
    EXPECT_EQ(c[0], (crida_linia{s.puntspant2[1].x2d, s.puntspant2[1].y2d, s.puntspant2[2].x2d,
                                 s.puntspant2[2].y2d, WHITE}));
    EXPECT_EQ(c[1], (crida_linia{s.puntspant2[1].x2d, s.puntspant2[1].y2d, s.puntspant2[3].x2d,
                                 s.puntspant2[3].y2d, WHITE}));
    EXPECT_EQ(c[2], (crida_linia{s.puntspant2[2].x2d, s.puntspant2[2].y2d, s.puntspant2[4].x2d,
                                 s.puntspant2[4].y2d, WHITE}));
  }
}

TEST_F(Tapa, ATurnThatWouldOverflowLeavesTheFreeCornersAsTheyWere) {
  const escena abans = s;
  obrir_tapa(s, {0, 1, 0}, {3e38F, 0, 3e38F}, 3.1415927F);
  dibuixar_tapa_nova(s);
  EXPECT_TRUE(iguals(s.c.punts_tapa[1], abans.c.punts_tapa[1]));
  EXPECT_TRUE(iguals(s.c.punts_tapa[2], abans.c.punts_tapa[2]));
  EXPECT_EQ(fake_crides().size(), 3U);  // still drawn where it is
}

}  // namespace
