// Turning the solid about an axis: the matrix, its rounding, the direction's length, and the
// points it must never corrupt.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/comparacions.h"
#include "support/consola_capturada.h"
#include "support/escena_prova.h"
#include "transform/rotacio.h"

namespace {

float de_bits(std::uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

::testing::AssertionResult mateixa_matriu(const matriu_rotacio& a, const matriu_rotacio& b) {
  for (auto [x, y] : {std::pair{a.c1, b.c1}, {a.c2, b.c2}, {a.c3, b.c3}}) {
    if (auto r = mateixos_bits(x, y); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

preal per(preal u, float k) {
  return {u.x * k, u.y * k, u.z * k};
}

preal de_bits(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  return {de_bits(x), de_bits(y), de_bits(z)};
}

// Reference bits worked out by hand from the reference formulas, one float rounding per
// operation, for u = (1, 2, 3), angle 2.0. Both the other diagonal form c + v.x^2 (1 - c) and
// rounding M.(P - p) + p as one expression give different bits here.
TEST(FerMatriu, MatchesTheReferenceRoundingBitForBit) {
  const matriu_rotacio m = fer_matriu({1.0F, 2.0F, 3.0F}, 2.0F);
  EXPECT_TRUE(mateixos_bits(m.c1, de_bits(0xBEA146D5, 0x3F6E6E09, 0xBE3AF638)));
  EXPECT_TRUE(mateixos_bits(m.c2, de_bits(0xBF06D94B, 0xBC3CF700, 0x3F5995AB)));
  EXPECT_TRUE(mateixos_bits(m.c3, de_bits(0x3F4A1CAB, 0x3EBA511E, 0x3EFD0C22)));
}

TEST(RotacioCub, ThreeStepsMatchTheReferenceRoundingBitForBit) {
  escena s = escena_inicial();
  consola_capturada con;
  for (int k = 0; k < 3; ++k) rotacio_cub(s, {1.0F, 2.0F, 3.0F}, {0.3F, -0.7F, 0.2F}, 2.0F);
  EXPECT_EQ(con.text(), " la matriu\n la matriu\n la matriu\n");

  const preal vertexs[8] = {
      de_bits(0x3F82D96A, 0xBDCB7B30, 0x3F878752), de_bits(0x3FA040E7, 0x3F5F481E, 0x3F8027A8),
      de_bits(0x3FB2473F, 0x3F47CB68, 0x3C7CE3C0), de_bits(0x3F94DFC4, 0xBE43B068, 0x3D959730),
      de_bits(0x3D72AAA8, 0x3DF3AE50, 0x3F66A342), de_bits(0x3E93F344, 0x3F8B96A4, 0x3F57E3EA),
      de_bits(0x3EDC0CAE, 0x3F7FB094, 0xBE11DF58), de_bits(0x3E4CDD7C, 0x3CDF2240, 0xBDADC3E8),
  };
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(mateixos_bits(s.c.punts_cub[i], vertexs[i - 1]));
  }
  // The lid corners start on vertices 1, 2, 5, 6 and are turned the same way.
  const int com[4] = {1, 2, 5, 6};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(mateixos_bits(s.c.punts_tapa[i], vertexs[com[i - 1] - 1]));
  }
}

TEST(RotacioCub, AngleZeroLeavesEveryPointExactlyAndStillWritesTheLine) {
  const preal direccions[] = {
      {0, 0, 1}, {1, 2, 3}, {-0.3F, 0.4F, 1e-3F}, {1e-22F, 0, 0}, {0, 1e20F, 1e20F}};
  for (const preal& u : direccions) {
    SCOPED_TRACE(u.x);
    escena s = escena_inicial();
    rotacio_cub(s, {1, 2, 3}, {0.5F, 0.5F, 0.5F}, 0.3F);  // points that are no round numbers
    const escena abans = s;
    consola_capturada con;
    rotacio_cub(s, u, {0.37F, -1.2F, 4.0F}, 0.0F);
    EXPECT_EQ(con.text(), " la matriu\n");
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(mateixos_bits(s.c.punts_cub[i], abans.c.punts_cub[i]));
    for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(mateixos_bits(s.c.punts_tapa[i], abans.c.punts_tapa[i]));
    }
  }
}

TEST(RotacioCub, TurnsRightHandedAboutTheAxis) {
  struct cas {
    preal u, p;
    float angle;
    int vertex;
    preal on;
  };
  const float q = 1.5707964F;  // pi/2 as a Float
  const cas casos[] = {
      // A quarter turn about the vertical line through the top face's centre.
      {{0, 0, 1}, {0.5F, 0.5F, 0}, q, 1, {1, 1, 1}},
      {{0, 0, 1}, {0.5F, 0.5F, 0}, q, 2, {0, 1, 1}},
      {{0, 0, 1}, {0.5F, 0.5F, 0}, q, 5, {1, 0, 1}},
      // Counter-clockwise seen from above, about the vertical through vertex 8.
      {{0, 0, 1}, {0, 0, 0}, 0.1F, 1, {std::cos(0.1F), std::sin(0.1F), 1}},
      // About x through the origin: y goes to z.
      {{1, 0, 0}, {0, 0, 0}, q, 3, {1, 0, 1}},
      // The length and sign of u: 2u the same way, -u the other way.
      {{0, 0, 2}, {0, 0, 0}, 0.1F, 1, {std::cos(0.1F), std::sin(0.1F), 1}},
      {{0, 0, -1}, {0, 0, 0}, 0.1F, 1, {std::cos(0.1F), -std::sin(0.1F), 1}},
  };
  for (const cas& c : casos) {
    SCOPED_TRACE(c.vertex);
    escena s = escena_inicial();
    consola_capturada con;
    rotacio_cub(s, c.u, c.p, c.angle);
    EXPECT_TRUE(a_prop(s.c.punts_cub[c.vertex], c.on, 1e-6F));
  }
}

TEST(RotacioCub, TheLidCornersFollowTheCube) {
  escena s = escena_inicial();
  consola_capturada con;
  rotacio_cub(s, {0, 0, 1}, {0.5F, 0.5F, 0}, 1.5707964F);
  const preal esperat[4] = {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}};
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(a_prop(s.c.punts_tapa[i], esperat[i - 1], 1e-6F));
}

TEST(RotacioCub, PointsOnTheAxisStay) {
  const preal u = {1, 2, 3}, p = {0.3F, -0.7F, 0.2F};
  const matriu_rotacio m = fer_matriu(u, 1.1F);
  for (float t : {-2.0F, 0.0F, 0.5F, 3.0F}) {
    const preal punt = {p.x + t * u.x, p.y + t * u.y, p.z + t * u.z};
    EXPECT_TRUE(a_prop(girar_punt(m, punt, p), punt, 1e-5F)) << t;
  }
}

TEST(FerMatriu, AnyLengthOfTheDirectionTurnsAsTheDirectionDoes) {
  // (a direction, another of the same way, whether the matrices are the same bit for bit or
  // within rounding). A power-of-two multiple changes no rounding, also where its sum of squares
  // is subnormal or infinite; a tiny or huge direction turns as its unit direction (taken as
  // they stand, 1e-22 would grow the cube 0.23% per step and 1e20 shrink it by cos(angle)).
  struct cas {
    preal u, v;
    bool bits;
  };
  std::vector<cas> casos;
  for (const preal& u : {preal{1, 2, 3}, {0, 0, 1}, {-0.3F, 0.4F, 1e-3F}, {5, -7, 0.25F}}) {
    for (int e : {1, -1, -70, -75, 70, 100, -120})
      casos.push_back({u, per(u, std::ldexp(1.0F, e)), true});
  }
  const cas unitats[] = {
      {{1, 0, 0}, {1e-22F, 0, 0}, true},    {{1, 0, 0}, {1e20F, 0, 0}, true},
      {{0, -1, 0}, {0, -1e30F, 0}, true},   {{0, 0, 1}, {0, 0, 1e-45F}, true},
      {{0, 0, 1}, {0, 0, 3e38F}, true},     {{0, 1, 0}, {1e-30F, 1e30F, 0}, true},
      {{-1, 0, 0}, {-3.4e38F, 0, 0}, true},
  };
  casos.insert(casos.end(), std::begin(unitats), std::end(unitats));
  for (float k : {3.0F, 1e-22F, 1e-19F, 1e19F, 1e20F, 1e-40F / 3.0F}) {
    casos.push_back({{1, 2, 3}, per({1, 2, 3}, k), false});
  }
  for (const cas& c : casos) {
    SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ", " << c.v.z << ")");
    for (float angle : {0.3F, 0.7F}) {
      const matriu_rotacio m = fer_matriu(c.u, angle), mv = fer_matriu(c.v, angle);
      if (c.bits) {
        EXPECT_TRUE(mateixa_matriu(mv, m));
      } else {
        EXPECT_TRUE(a_prop(mv.c1, m.c1, 1e-6F));
        EXPECT_TRUE(a_prop(mv.c2, m.c2, 1e-6F));
        EXPECT_TRUE(a_prop(mv.c3, m.c3, 1e-6F));
      }
    }
  }
}

TEST(RotacioCub, ManyStepsWithATinyOrHugeDirectionKeepTheCubesSize) {
  const preal direccions[] = {
      {1e-20F, 3e-20F, -2e-20F}, {1e19F, 3e19F, 2e19F}, {1e-22F, 0, 0}, {1e20F, 0, 0}};
  for (const preal& u : direccions) {
    SCOPED_TRACE(u.x);
    escena s = escena_inicial();
    consola_capturada con;
    for (int k = 0; k < 200; ++k) rotacio_cub(s, u, {0.5F, 0.5F, 0.5F}, 0.1F);
    for (int j = 1; j <= 12; ++j) {
      const aresta& a = s.c.aresta[j];
      EXPECT_NEAR(distancia(s.c.punts_cub[a.pinici], s.c.punts_cub[a.pfi]), 1.0F, 1e-4F) << j;
    }
  }
}

TEST(RotacioCub, AZeroDirectionMovesNothing) {
  EXPECT_TRUE(es_direccio_nula({0, 0, 0}));
  EXPECT_TRUE(es_direccio_nula({-0.0F, 0, -0.0F}));
  EXPECT_FALSE(es_direccio_nula({0, 1e-45F, 0}));
  EXPECT_FALSE(es_direccio_nula({0, 0, -1}));

  for (const preal& u : {preal{0, 0, 0}, preal{-0.0F, -0.0F, -0.0F}}) {
    escena s = escena_inicial();
    const escena abans = s;
    consola_capturada con;
    rotacio_cub(s, u, {0.5F, 0.5F, 0}, 0.5F);
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(mateixos_bits(s.c.punts_cub[i], abans.c.punts_cub[i]));
    for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(mateixos_bits(s.c.punts_tapa[i], abans.c.punts_tapa[i]));
    }
  }
}

TEST(RotacioCub, AStepThatWouldOverflowLeavesTheCubeAsItWas) {
  // Half a turn about an axis far out carries every point beyond the Float range.
  escena s = escena_inicial();
  const escena abans = s;
  consola_capturada con;
  rotacio_cub(s, {0, 0, 1}, {3e38F, 3e38F, 0}, 3.1415927F);
  EXPECT_EQ(con.text(), " la matriu\n");
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(mateixos_bits(s.c.punts_cub[i], abans.c.punts_cub[i]));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(mateixos_bits(s.c.punts_tapa[i], abans.c.punts_tapa[i]));

  // A far axis whose result still fits moves the cube as usual.
  rotacio_cub(s, {0, 0, 1}, {1e30F, 0, 0}, 3.1415927F);
  EXPECT_TRUE(a_prop(s.c.punts_cub[8], {2e30F, 0, 0}, 1e24F));
  for (int i = 1; i <= 8; ++i) EXPECT_TRUE(es_finit(s.c.punts_cub[i]));
}

}  // namespace
